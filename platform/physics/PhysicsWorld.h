#pragma once
#include <memory>
#include <vector>

#include "platform/core/Scene.h"

class PhysicsBody;
class PhysicsContacts;
class PhysicsMirror;

// The scene's physics simulation, reached through scene.System<PhysicsWorld>(). Colliders,
// bodies and settings join it when created and leave when destroyed; everything else it checks
// at each physics step (activity, layers, shapes, listeners, settings, transforms moved by code
// and velocities set by code) and brings into the simulation only what changed, so resting
// colliders cost a glance each. A step then advances the simulation once, writes bodies' motion
// back to their transforms and delivers contacts (see Collider for what is reported when).
class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void PhysicsStep(float dt) override;
    void ComponentDestroyed(Component& c) override;
    void ObjectChanged(SceneObject& o) override;

    // Whether colliders on these two layers touch, by the scene's settings as of the last step.
    bool LayersCollide(int a, int b) const;
    // The bodies the simulation moves (live and not kinematic), in the order they came: the
    // only ones that can fall.
    std::vector<PhysicsBody*> SimulatedBodies() const;
    // Pairs of colliders the simulation examines, as of the last step: those whose boxes
    // overlap and that somebody needs (see Collider).
    int pairCount() const;
    // A trigger that moves (a bullet) leaves the library's broadphase and finds what it
    // touches by a search of its own each step, which spares the broadphase a reshape and a
    // pair of every box it passes; kept in, it is found as any collider is. The contacts are
    // the same either way (tests hold one against the other); leaving is the default.
    void KeepMovingTriggersInBroadphase(bool keep);

    // The way in for the physics components (platform/physics/internal): the mirror of the
    // library's world, which they join and leave, and the contacts it delivers.
    PhysicsMirror& mirror();
    PhysicsContacts& contacts();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
