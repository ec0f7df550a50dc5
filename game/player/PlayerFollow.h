#pragma once
#include "platform/core/Object.h"

class Camera;

// Keeps a marker over the character on the ground plane; unless it is a shield it also faces
// away from the main camera.
class PlayerFollow final : public Component {
public:
    bool IsShield = false;  // true: follow the position only

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    void OnFrame() override;

    Ref<Camera> mainCam;
    Vec3 offset{0};
};
