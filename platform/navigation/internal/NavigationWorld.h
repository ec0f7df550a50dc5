#pragma once
#include <memory>
#include <vector>

#include "platform/base/Math.h"

// How the navigation mesh is voxelised and how many agents the crowd holds. Lengths in world
// units.
struct NavBuildSettings {
    float agentRadius = 0.5f;  // walls keep this clearance
    float agentHeight = 2.0f;  // lower ceilings block
    float maxClimb = 0.4f;     // highest step walked up or down
    float cellSize = 0.3f;     // horizontal voxel size
    float cellHeight = 0.2f;   // vertical voxel size
    int maxAgents = 256;

    // What the voxeliser and the crowd accept, in world units and agents; a scene file is
    // refused outside these, and a build refuses settings whose voxel counts leave them.
    static constexpr float kMinCell = 0.001f, kMaxCell = 100.0f;
    static constexpr float kMaxLength = 100.0f;  // agent radius, height and climb
    static constexpr int kMaxAgents = 4096;
};

// A box carved out of the walkable area: `size` around `center` in the frame of `toWorld`.
struct NavBox {
    Mat4 toWorld{1.0f};
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
};

// World-space input of a build: walkable triangles and obstacle boxes.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // three vertex indices each
    std::vector<NavBox> obstacles;

    // A flat quad of the four corners in order around its edge.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
};

// Per-agent movement settings.
struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
};

// A navigation mesh with its query and crowd, free of any scene: the scene system feeds it
// geometry and agents. One tile covers the whole map, which bounds it to 2048 x 2048 cells
// (about 600 m square at the default cell size) and 65,535 mesh vertices.
class NavigationWorld {
public:
    NavigationWorld();
    ~NavigationWorld();
    NavigationWorld(const NavigationWorld&) = delete;
    NavigationWorld& operator=(const NavigationWorld&) = delete;

    // Replaces mesh and crowd (agents are dropped). False, with a logged reason, when the
    // settings are unusable or nothing walkable remains.
    bool Build(const NavGeometry& geometry, const NavBuildSettings& settings);
    bool built() const;
    int polygonCount() const;
    int maxAgents() const;
    // Every agent place is taken: AddAgent would fail.
    bool full() const;

    // The closest point on the mesh within 2 units across and 2 up or down, or false. Agents and
    // destinations are snapped with the same search box.
    bool NearestPoint(const Vec3& p, Vec3& out) const;
    // The closest point on the mesh wherever `p` is (a body that fell off the map), searched
    // at the mesh's own height; false without a mesh.
    bool NearestPointAnywhere(const Vec3& p, Vec3& out) const;
    // The box the mesh fills; false without a mesh.
    bool Bounds(Vec3& lo, Vec3& hi) const;

    // An agent placed at the mesh point nearest `position`; -1 when there is no mesh within the
    // search box or the crowd is full.
    int AddAgent(const Vec3& position, const NavAgentParams& params);
    void RemoveAgent(int agent);
    void SetParams(int agent, const NavAgentParams& params);
    // Asks for a path; false (and the agent stands) when the target has no mesh near it.
    bool SetDestination(int agent, const Vec3& target);
    // Steering, avoidance and movement of every agent over `dt` seconds. Once an update moved
    // nobody and nobody has a destination, the next ones cost nothing until an agent comes,
    // goes, gets a destination or new settings: they would find the same again.
    void Update(float dt);
    bool atRest() const;  // so the last update found

    bool valid(int agent) const;  // placed and on the mesh
    Vec3 position(int agent) const;
    Vec3 velocity(int agent) const;
    // Length of the path left, +infinity until the path to the latest destination is ready.
    float remainingDistance(int agent) const;
    // The path ends short of an unreachable destination.
    bool partial(int agent) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
