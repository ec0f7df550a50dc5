#pragma once
#include "platform/core/Object.h"
#include "platform/navigation/internal/NavigationWorld.h"

// How the scene's navigation mesh is built and how many agents walk on it. One per scene (the
// first found counts); a scene without one has no mesh and its agents stay put.
class NavigationSettings final : public Component, public NavBuildSettings {
public:
    // A body with gravity this far below the mesh's lowest point has fallen out of the world
    // and is brought back to the nearest walkable point.
    float fallDepth = 10.0f;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, agentRadius, agentHeight, maxClimb, cellSize, cellHeight, maxAgents, fallDepth);
        f.Range("fallDepth", fallDepth, 0, 1e6f);
        f.Range("agentRadius", agentRadius, 0, kMaxLength);
        f.Range("agentHeight", agentHeight, kMinCell, kMaxLength);
        f.Range("maxClimb", maxClimb, 0, kMaxLength);
        f.Range("cellSize", cellSize, kMinCell, kMaxCell);
        f.Range("cellHeight", cellHeight, kMinCell, kMaxCell);
        f.Range("maxAgents", maxAgents, 1, kMaxAgents);
    }
    void OnCreate() override;
};
