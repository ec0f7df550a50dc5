#pragma once
#include "platform/core/Object.h"

// Spins its object about the vertical axis at 100 degrees per second of game time.
class Rotate final : public Component {
private:
    void OnFirstFrame() override;
    void OnFrame() override;

    Vec3 angle{0, 0, 0};  // world Euler angles, kept here so X and Z never drift
};
