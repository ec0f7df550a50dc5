#pragma once
#include <vector>

#include "platform/base/SerialList.h"
#include "platform/core/Scene.h"
#include "platform/navigation/internal/NavigationWorld.h"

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

    struct AgentPlace {
        uint32_t& operator()(NavAgent* a) const;
    };
    Scene& scene_;
    NavigationWorld world_;
    SerialList<NavAgent, AgentPlace> agents_;  // as created
    uint64_t tracked_ = 0;
    std::vector<NavAgent*> bySlot_;  // the agents in the crowd, by their place in it
    uint64_t seenEdits_ = ~uint64_t{0};  // AgentEdits::count at the last frame
    bool buildTried_ = false;
    bool crowdFullReported_ = false;
    float fallDepth_ = 10.0f;
};
