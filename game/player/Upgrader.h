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
    // stayCounter counted down in double: 180 float subtractions of 1/60 from 3 leave it a
    // hair above 0 and the panel would open a frame late.
    double remaining_ = 0;
};
