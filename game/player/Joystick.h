#pragma once
#include "platform/core/Object.h"

class RectTransform;

// The floating on-screen stick: it appears where the pointer goes down, its knob follows the
// pointer inside a circle, and it yields a unit direction or zero. On a desktop the WASD and
// arrow keys steer it while no pointer is held.
class Joystick final : public Component {
public:
    static inline Ref<Joystick> Instance;

    Ref<RectTransform> center;  // the ring, placed where the pointer goes down
    Ref<RectTransform> knob;    // the thumb, kept inside the circle
    float range = 0;            // radius = center's size delta x times this
    bool fixedJoystick = false;
    // Unit vector from the ring to the knob, or (0, 0); the stick's only output.
    Vec2 direction{0, 0};

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void ShowHide(bool state);
    // Direction from the held keys; false when no steering key is held.
    bool KeyDirection(Vec2& out) const;

    Vec2 start{0, 0};
    bool _keysSteer = false;  // the keys set `direction` last, so their release clears it
};
