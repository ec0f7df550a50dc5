#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"

// The upgrade circle: standing in it for `upgradeShowerDuration` seconds opens the upgrade
// panel; the ring's "_Arc2" shows the countdown.
class Upgrader final : public Component {
public:
    AssetRef<Material> upgradeCircle;

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collider& other) override;
    void ResetDuration();
    void StartDuration();

    bool isUpgradePanelOpened = false;
    bool isStay = false;
    float stayCounter = 0;  // seconds left before the panel opens
    float stayChanger = 0;
};
