#pragma once
#include <vector>

#include "platform/core/Object.h"

class Camera;

// Keeps what threatens the character in the clear part of the screen. On top of the live rig's
// pose the main camera stands back (and aside, as little as it can) until the character, what it
// carries and every enemy within its reach show there, and in the last seconds before a wave the
// points that wave comes out of when they lie within reach too. It stands back quickly and comes
// back in slowly. A hit shakes it a moment, unless the player asked for less motion.
class CameraFraming final : public Component {
public:
    float reach = 12;          // world units beyond the firing range at which an enemy is framed
    float waveLead = 4;        // seconds before a wave
    float inset = 40;          // layout units kept free inside the clear area
    float easeOut = 0.15f;     // seconds (time constant) to stand back
    float easeIn = 1.2f;       // seconds to come back in
    float maxStandBack = 80;   // world units
    float shakeTime = 0.3f;    // seconds

    // A short shake, `strength` world units at its start; the stronger of two running wins.
    void Shake(float strength);

    // The shift of a camera at `position` turned `rotation` (vertical field of view `fov`
    // degrees, width over height `aspect`) that shows every point inside the normalised screen
    // box [lo, hi] (-1..1 each way) with the least stepping back, then the least stepping
    // aside; at most `maxBack` back.
    static Vec3 Fit(const Vec3& position, const Quat& rotation, float fov, float aspect, const std::vector<Vec3>& points,
                    const Vec2& lo, const Vec2& hi, float maxBack);

    void Fields(FieldVisitor& f) override;

private:
    void OnLateFrame() override;
    void Collect(std::vector<Vec3>& points) const;

    Vec3 _framing{0};  // the eased stand-back
    float _shakeLeft = 0;
    float _shakeStrength = 0;
    float _shakeClock = 0;
};
