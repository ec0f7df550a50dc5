#pragma once
#include "platform/core/Object.h"

// Holds its object at one world orientation, (-90, 0, 0), whatever its parent does.
class RotStabler final : public Component {
private:
    void OnFrame() override { transform().SetEulerAngles(Vec3(-90, 0, 0)); }
};
