#pragma once
#include <vector>

#include "platform/core/Scene.h"
#include "platform/navigation/NavigationWorld.h"

class NavAgent;

// The scene's navigation mesh and crowd. The mesh is built once, at the scene's first frame,
// from the objects marked walkable and obstacle at that time; later changes to them do not
// reach it. Each frame it places newly enabled agents, steps the crowd and moves the agents'
// objects, and brings back to the mesh any body that fell below the world.
class NavigationSystem final : public SceneSystem {
public:
    explicit NavigationSystem(Scene& scene) : scene_(scene) {}

    // Builds the mesh before the first frame's hooks run.
    void BeginFrame() override { EnsureBuilt(); }
    // Once a frame on the scaled frame time, after the components' frame hooks.
    void FrameStep(float dt) override;
    void ComponentDestroyed(Component& c) override;

    // Builds the mesh from the scene unless that was tried already.
    void EnsureBuilt();
    bool hasMesh() const { return world_.built(); }
    NavigationWorld& world() { return world_; }

    // Called by agents when they are created and when they stop being live.
    void Track(NavAgent& agent);
    void Leave(NavAgent& agent);

private:
    void Place(NavAgent& agent);
    void CatchFallen();

    Scene& scene_;
    NavigationWorld world_;
    std::vector<Ref<NavAgent>> agents_;
    bool buildTried_ = false;
    bool crowdFullReported_ = false;
    float fallDepth_ = 10.0f;
};
