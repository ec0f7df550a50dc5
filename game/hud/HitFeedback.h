#pragma once
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Object.h"

class Enemy;
class Image;
class MeshRenderer;

// The fight felt. A hit on the character flashes it, pulses the screen's edge red (the more of
// its hit points it took, the stronger), shakes the view a moment (not with less motion set),
// vibrates the device (when vibration is on), plays a thump and raises the damage over its head.
// An enemy that falls pops: sparks round it and a quick swell of its body.
class HitFeedback final : public Component {
public:
    Ref<Image> edge;                  // a screen-wide image whose colour the pulse sets
    Color edgeColor{0.9f, 0.05f, 0.05f, 1};
    float edgeTime = 0.7f;            // seconds the pulse takes to fade
    float edgeLeast = 0.35f;          // its strength for the smallest hit, up to 1 for a whole bar
    float flashTime = 0.12f;          // seconds the character glows
    Color flashColor{2.2f, 0.9f, 0.85f, 1};  // multiplies its colours (above 1 brightens)
    float shakeLeast = 0.12f;         // world units of shake for the smallest hit ...
    float shakeMost = 0.45f;          // ... and for a whole bar
    int vibrationMs = 45;
    std::string hurtSound = "hurt";
    AssetRef<Template> damageText;    // a world label set to "-N" over the character's head
    AssetRef<Template> killPop;       // made where an enemy falls
    float killSwell = 1.35f;          // the fallen body's scale at the top of its pop

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void Hit(int damage, int maxHp);
    void Flash(bool on);
    void Kills();

    int _seenHits = 0;
    float _edgeLeft = 0;
    float _edgeStrength = 0;
    float _flashLeft = 0;
    struct Tint {
        Ref<MeshRenderer> renderer;
        Color color;
    };
    std::vector<Tint> _tinted;      // the character's colours while it glows
    std::vector<Ref<Enemy>> _alive;  // enemies seen alive last frame
};
