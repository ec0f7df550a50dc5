#pragma once
#include "platform/core/Object.h"

// Makes a scene object move under physics (or, kinematic, under code while still pushing and
// touching things). Its colliders, and those of children without a body of their own, move with
// it. Its centre of mass is the object's origin. Destroying or disabling it leaves a plain
// object whose colliders are static. Moving the transform by code teleports the body.
class PhysicsBody final : public Component {
public:
    enum Constraint : int {
        FreezePositionX = 1 << 0,
        FreezePositionY = 1 << 1,
        FreezePositionZ = 1 << 2,
        FreezeRotationX = 1 << 3,
        FreezeRotationY = 1 << 4,
        FreezeRotationZ = 1 << 5,
        FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
        FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
        FreezeAll = FreezePosition | FreezeRotation,
    };

    // Settings take effect at the next physics step (they are watched, see Watched).
    Watched<float> mass = 1;
    Watched<bool> useGravity = true;
    Watched<bool> isKinematic = false;
    Watched<int> constraints = 0;  // Constraint bits
    Watched<float> drag = 0;       // per second: velocity shrinks by 1 / (1 + drag * dt) each step
    Watched<float> angularDrag = 0.05f;

    // World-space velocity, as of the last physics step or as last set.
    Vec3 velocity() const { return velocity_; }
    // Applied at the next physics step; frozen axes stay still.
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(const Vec3& w);
    void SetConstraints(int bits) { constraints = bits; }
    void SetKinematic(bool k) { isKinematic = k; }

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, mass, useGravity, isKinematic, constraints, drag, angularDrag);
        f.Field("velocity", velocity_);
        f.Field("angularVelocity", angularVelocity_);
    }
    void OnCreate() override;
    void OnDestroyed() override;
    void OnActivityChanged() override;

private:
    friend class PhysicsMirror;
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    bool velocityDirty_ = true;  // a velocity from scene data goes in with the body
};
