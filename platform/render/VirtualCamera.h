#pragma once
#include "platform/core/Object.h"

class Camera;

// A camera rig: a pose the main camera takes while this rig is the live one (the highest
// priority among enabled rigs; on a tie the one enabled last). With a follow target the rig
// sits at the target's position plus `offset` (world axes) and, with `lookAt`, faces the
// target; without one it uses its own transform. A switch of the live rig blends the main
// camera over the new rig's `blendTime` seconds.
class VirtualCamera final : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Vec3 offset{0, 10, -8};
    bool lookAt = true;
    float blendTime = 0.5f;

    // The pose this rig asks for now.
    Vec3 DesiredPosition() const;
    Quat DesiredRotation() const;
    // Order in which rigs became enabled (later wins a priority tie).
    uint64_t enabledStamp() const { return enabledStamp_; }

    void OnCreate() override;
    void OnActivityChanged() override;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, priority, follow, offset, lookAt, blendTime);
    }

private:
    uint64_t enabledStamp_ = 0;
    bool wasLive_ = false;
};

// Picks the live rig of a scene and moves a camera to its pose, blending on a switch. The main
// camera runs it from its late frame; usable on its own in tools and tests.
class CameraDirector {
public:
    // The live rig of the scene, or null when no rig is enabled.
    static VirtualCamera* Live(const Scene& scene);
    // Moves `camera` towards the live rig's pose after `dt` seconds.
    void Update(Camera& camera, float dt);
    VirtualCamera* live() const { return live_.get(); }
    bool blending() const { return blendElapsed_ < blendDuration_; }

private:
    Ref<VirtualCamera> live_;
    Vec3 fromPosition_{0};
    Quat fromRotation_{1, 0, 0, 0};
    float blendElapsed_ = 0;
    float blendDuration_ = 0;
    bool hadLive_ = false;
};
