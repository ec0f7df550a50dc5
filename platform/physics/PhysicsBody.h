#pragma once
#include "platform/core/Object.h"

// Makes a scene object move under physics (or, kinematic, under code while still touching
// things). Its colliders, and those of children without a body of their own, move with it.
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

    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = 0;  // Constraint bits
    float drag = 0;
    float angularDrag = 0.05f;

    Vec3 velocity() const { return velocity_; }
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(const Vec3& w);
    void SetConstraints(int bits);
    void SetKinematic(bool k);

    void Fields(FieldVisitor& f) override {
        f.Field("mass", mass);
        f.Field("useGravity", useGravity);
        f.Field("isKinematic", isKinematic);
        f.Field("constraints", constraints);
        f.Field("drag", drag);
        f.Field("angularDrag", angularDrag);
        f.Field("velocity", velocity_);
        f.Field("angularVelocity", angularVelocity_);
    }
    void OnCreate() override;
    void OnDestroyed() override;
    void OnActivityChanged() override;

    // Set by the physics world.
    Vec3 velocity_{0};
    Vec3 angularVelocity_{0};
    uint64_t settingsVersion_ = 1;  // bumped by setters that Bullet must hear about
    bool velocityDirty_ = false;
};
