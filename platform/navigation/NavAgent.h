#pragma once
#include "platform/core/Object.h"

class NavigationWorld;

// Writes of agents' settings that change them.
struct AgentEdits {
    static inline uint64_t count = 0;
};

// Walks its scene object over the scene's navigation mesh to a destination, steering round
// other agents. While enabled it owns the object's position; to place the object elsewhere,
// disable the agent, move the object, enable it again (it resumes from where it then stands).
// Disabled, it stops and keeps its place.
class NavAgent final : public Component {
public:
    Watched<float, AgentEdits> speed = 3.5f;  // top speed; a change applies from the next step
    Watched<float, AgentEdits> radius = 0.5f;
    Watched<float, AgentEdits> height = 2.0f;
    Watched<float, AgentEdits> acceleration = 8.0f;
    Watched<float, AgentEdits> stoppingDistance = 0.0f;  // stops once the path left is this short

    // Sends the agent walking; kept while disabled or off the mesh and pursued once it is back.
    void SetDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }

    // Path length left to the destination: the agent's next corners, then the straight line to
    // the end. +infinity until a path to the latest destination is ready (so an arrival test
    // fails), and while the agent is disabled, off the mesh, without a destination or its
    // destination has no mesh near it.
    float remainingDistance() const;
    // The path stops short of an unreachable destination.
    bool pathPartial() const;
    // Placed on the mesh and walking.
    bool onMesh() const { return slot_ >= 0; }
    Vec3 velocity() const;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, speed, radius, height, acceleration, stoppingDistance);
    }
    void OnCreate() override;
    void OnActivityChanged() override;

private:
    friend class NavigationSystem;
    NavigationWorld* world() const;

    int slot_ = -1;  // the crowd's agent, or -1
    Vec3 destination_{0, 0, 0};
    bool hasDestination_ = false;
};
