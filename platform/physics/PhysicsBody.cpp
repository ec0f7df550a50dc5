#include "platform/physics/PhysicsBody.h"

#include "platform/physics/PhysicsWorld.h"

void PhysicsBody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    velocityDirty_ = true;
    if (attached())
        if (auto* w = scene().FindSystem<PhysicsWorld>()) w->VelocityChanged(*this);
}

void PhysicsBody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    velocityDirty_ = true;
    if (attached())
        if (auto* world = scene().FindSystem<PhysicsWorld>()) world->VelocityChanged(*this);
}

void PhysicsBody::OnCreate() { scene().System<PhysicsWorld>().Add(*this); }

void PhysicsBody::OnDestroyed() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->Remove(*this);
}

void PhysicsBody::OnActivityChanged() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->ActivityChanged(*this);
}
