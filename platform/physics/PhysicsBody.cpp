/*
 * Hands a body's velocity writes and lifecycle changes to the scene's physics mirror, which
 * applies velocities at its next sync.
 */
#include "platform/physics/PhysicsBody.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsMirror.h"

void PhysicsBody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    // Without this flag the sync skips the new value, and the write-back after the step overwrites
    // it with the simulated velocity.
    velocityDirty_ = true;
    if (attached())
        if (auto* w = scene().FindSystem<PhysicsWorld>()) w->mirror().VelocityChanged(*this);
}

void PhysicsBody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    velocityDirty_ = true;
    if (attached())
        if (auto* world = scene().FindSystem<PhysicsWorld>()) world->mirror().VelocityChanged(*this);
}

void PhysicsBody::OnCreate() { scene().System<PhysicsWorld>().mirror().Add(*this); }

void PhysicsBody::OnDestroyed() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->mirror().Remove(*this);
}

void PhysicsBody::OnActivityChanged() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->mirror().ActivityChanged(*this);
}
