#pragma once
#include "platform/core/Object.h"

// Spins its object about the vertical axis at 100 degrees per second of game time. The spin is
// drawn (see Motion), for the object and everything under it: its transform holds still.
class Rotate final : public Component {
private:
    void OnFirstFrame() override;

    Vec3 angle{0, 0, 0};  // world Euler angles it starts from
};
