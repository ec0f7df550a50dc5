#include "platform/navigation/internal/NavigationWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/Math.h"

namespace {

constexpr float kSearchHalfExtents[3] = {2.0f, 2.0f, 2.0f};
constexpr int kMaxGridCells = 2048;  // per side of the single tile
constexpr unsigned short kWalkFlag = 1;
// Neighbours within this many radii are seen: agents to steer round and keep apart from, walls
// to keep clear of. Walks measured on a crowded map (bench/navigation_bench.cpp) wobble and turn
// from frame to frame as little at eight as at the library example's twelve, for a third less;
// at six they turn more.
constexpr float kSeenRadii = 8.0f;
// A destination that moved no further than this from the one last planned for (a walking
// target renewed every frame) slides the end of the path instead of planning it again; a walk
// measured chasing a moving point looks the same and costs a quarter less.
constexpr float kSlideDistance = 1.0f;

// Sends Recast's warnings and errors to our log.
class BuildContext final : public rcContext {
public:
    BuildContext() : rcContext(true) {}

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        const std::string line = "navigation build: " + std::string(msg, static_cast<size_t>(len));
        // The builder's warnings tell of its own buffers growing; failures come as errors.
        if (category == RC_LOG_ERROR)
            logging::Error(line);
        else
            logging::Info(line);
    }
};

template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Deleter<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, Deleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Deleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Deleter<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Deleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using NavMeshPtr = std::unique_ptr<dtNavMesh, Deleter<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, Deleter<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, Deleter<dtCrowd, dtFreeCrowd>>;

float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull of points on the ground plane (x, z), counter-clockwise.
std::vector<Vec2> Hull(std::vector<Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> h(pts.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross2(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross2(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
        h[k++] = pts[i - 1];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// Marks the ground under an obstacle box unwalkable, from a step below its bottom to its top.
void CarveBox(rcContext& ctx, const NavBox& box, float climb, rcCompactHeightfield& chf) {
    std::vector<Vec2> ground;
    float ymin = std::numeric_limits<float>::max(), ymax = -ymin;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = box.center + 0.5f * box.size * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vec3 w = Vec3(box.toWorld * Vec4(local, 1.0f));
        ground.emplace_back(w.x, w.z);
        ymin = std::min(ymin, w.y);
        ymax = std::max(ymax, w.y);
    }
    const std::vector<Vec2> hull = Hull(ground);
    if (hull.size() < 3) return;  // a box flat in plan view blocks nothing
    std::vector<float> verts;
    for (const Vec2& p : hull) verts.insert(verts.end(), {p.x, 0.0f, p.y});
    rcMarkConvexPolyArea(&ctx, verts.data(), static_cast<int>(hull.size()), ymin - climb, ymax, RC_NULL_AREA, chf);
}

float Distance(const float* a, const float* b) {
    return std::sqrt(rcVdistSqr(a, b));
}

dtCrowdAgentParams ToDetour(const NavAgentParams& p, bool heading) {
    // Bounded as the build's settings are: the crowd turns ranges into grid cells as ints.
    dtCrowdAgentParams d{};
    auto bounded = [](float v, float lo, float hi) { return !(v >= lo) ? lo : v > hi ? hi : v; };
    d.radius = bounded(p.radius, 0.0f, NavBuildSettings::kMaxLength);
    d.height = bounded(p.height, 0.01f, NavBuildSettings::kMaxLength);
    d.maxAcceleration = bounded(p.acceleration, 0.0f, 1e4f);
    d.maxSpeed = bounded(p.speed, 0.0f, 1e3f);
    d.collisionQueryRange = std::max(d.radius, 0.1f) * kSeenRadii;
    d.pathOptimizationRange = std::max(d.radius, 0.1f) * 30.0f;
    d.separationWeight = 2.0f;
    // Topology optimisation is left out: on a static mesh the visibility pass does the useful
    // part, and it keeps agents off one of the corridor merges this library version leaves
    // unchecked.
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_SEPARATION;
    // Avoidance picks the best way towards a destination; without one, or held at speed 0, it
    // would only find that standing still is best.
    if (heading && d.maxSpeed > 0) d.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    d.obstacleAvoidanceType = 0;
    d.queryFilterType = 0;
    return d;
}

// What an update of an agent that heads nowhere reads and writes of it.
struct AgentState {
    float npos[3], vel[3], dvel[3], nvel[3];
    float desiredSpeed;
    dtPolyRef poly;
    unsigned char state, targetState;
    // To the bit: a sign of zero changed is a change.
    bool operator==(const AgentState& o) const {
        const auto same = [](const float* a, const float* b, int n) {
            return std::memcmp(a, b, sizeof(float) * static_cast<size_t>(n)) == 0;
        };
        return same(npos, o.npos, 3) && same(vel, o.vel, 3) && same(dvel, o.dvel, 3) && same(nvel, o.nvel, 3) &&
               same(&desiredSpeed, &o.desiredSpeed, 1) && poly == o.poly && state == o.state &&
               targetState == o.targetState;
    }
};

AgentState StateOf(const dtCrowdAgent& ag) {
    AgentState s{};
    rcVcopy(s.npos, ag.npos);
    rcVcopy(s.vel, ag.vel);
    rcVcopy(s.dvel, ag.dvel);
    rcVcopy(s.nvel, ag.nvel);
    s.desiredSpeed = ag.desiredSpeed;
    s.poly = ag.corridor.getFirstPoly();
    s.state = ag.state;
    s.targetState = ag.targetState;
    return s;
}

}  // namespace

void NavGeometry::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), {a, b, c, d});
    // Recast walks on triangles whose normal points up: wind both halves that way.
    const bool up = glm::cross(b - a, c - a).y >= 0;
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int t = 0; t < 2; ++t) {
        const int* o = order + t * 3;
        triangles.push_back(base + o[0]);
        triangles.push_back(base + (up ? o[1] : o[2]));
        triangles.push_back(base + (up ? o[2] : o[1]));
    }
}

struct NavigationWorld::Impl {
    struct Slot {
        bool hasTarget = false;
        bool pathReady = false;
        Vec3 target{0};   // as last asked for
        Vec3 planned{0};  // as last planned for
        NavAgentParams params;
    };

    NavMeshPtr mesh;
    QueryPtr query;
    CrowdPtr crowd;
    dtQueryFilter filter;
    std::vector<Slot> slots;
    int active = 0;  // agents in the crowd
    int polygons = 0;
    // The last update moved nobody and nobody heads anywhere, and nothing was changed since:
    // another update would find the same again (see Update).
    bool still = false;
    // Updates skipped while still, all of one length: the agents' clocks of when to plan again
    // have yet to run on by them.
    float stillDt = 0;
    uint64_t stillUpdates = 0;
    void Tick() {
        if (stillUpdates == 0) return;
        for (int i = 0; i < static_cast<int>(slots.size()); ++i)
            if (Agent(i)) {
                float& t = crowd->getEditableAgent(i)->targetReplanTime;
                t = math::AddRepeatedly(t, stillDt, stillUpdates);
            }
        stillUpdates = 0;
    }
    // Something changed: the crowd is to be updated again, its clocks brought up to date first.
    void Stir() {
        Tick();
        still = false;
    }
    std::vector<AgentState> before;  // kept between updates for its room
    Vec3 lo{0}, hi{0};               // the mesh's box

    const dtCrowdAgent* Agent(int i) const {
        if (!crowd || i < 0 || i >= static_cast<int>(slots.size())) return nullptr;
        const dtCrowdAgent* ag = crowd->getAgent(i);
        return ag && ag->active ? ag : nullptr;
    }
    // Usable for steering: on the mesh with a non-empty corridor.
    const dtCrowdAgent* Walking(int i) const {
        const dtCrowdAgent* ag = Agent(i);
        return ag && ag->state == DT_CROWDAGENT_STATE_WALKING && ag->corridor.getPathCount() > 0 &&
                       ag->corridor.getFirstPoly() != 0
                   ? ag
                   : nullptr;
    }
    // Hands the agent's settings to the crowd, avoidance only while it heads somewhere.
    void Apply(int agent) {
        const Slot& slot = slots[static_cast<size_t>(agent)];
        const dtCrowdAgentParams d = ToDetour(slot.params, slot.hasTarget);
        crowd->updateAgentParameters(agent, &d);
    }
    dtPolyRef Nearest(const Vec3& p, float* out) const {
        dtPolyRef ref = 0;
        if (!query) return 0;
        const float pos[3] = {p.x, p.y, p.z};
        if (dtStatusFailed(query->findNearestPoly(pos, kSearchHalfExtents, &filter, &ref, out))) return 0;
        return ref;
    }
};

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}
NavigationWorld::~NavigationWorld() = default;

bool NavigationWorld::built() const { return impl_->crowd != nullptr; }
int NavigationWorld::polygonCount() const { return impl_->polygons; }
int NavigationWorld::maxAgents() const { return static_cast<int>(impl_->slots.size()); }
bool NavigationWorld::full() const { return impl_->crowd && impl_->active >= maxAgents(); }

namespace {

// The stages of a build, each false (with the reason logged) when it cannot go on.

// The settings within what the voxeliser and the crowd take, in world units and in voxels.
bool CheckSettings(const NavBuildSettings& s) {
    if (!(s.cellSize >= s.kMinCell && s.cellSize <= s.kMaxCell && s.cellHeight >= s.kMinCell &&
          s.cellHeight <= s.kMaxCell && s.agentHeight > 0 && s.agentHeight <= s.kMaxLength && s.agentRadius >= 0 &&
          s.agentRadius <= s.kMaxLength && s.maxClimb >= 0 && s.maxClimb <= s.kMaxLength && s.maxAgents > 0 &&
          s.maxAgents <= s.kMaxAgents)) {
        logging::Error("navigation: cell sizes must be from 0.001 to 100, agent height above 0, radius and climb from 0, "
                       "all three at most 100, and max agents from 1 to " + std::to_string(s.kMaxAgents));
        return false;
    }
    // In voxels, as Recast counts them: a span's height field has 13 bits, and erosion keeps
    // twice the radius in a byte. Counted in double so no float turns into an int out of range.
    const double heightVoxels = std::ceil(double(s.agentHeight) / s.cellHeight);
    const double climbVoxels = std::floor(double(s.maxClimb) / s.cellHeight);
    const double radiusVoxels = std::ceil(double(s.agentRadius) / s.cellSize);
    if (heightVoxels > RC_SPAN_MAX_HEIGHT || climbVoxels > RC_SPAN_MAX_HEIGHT || radiusVoxels > 127) {
        logging::Error("navigation: the agent is too large for the cells (at most 127 cells of radius and " +
                       std::to_string(RC_SPAN_MAX_HEIGHT) + " cell heights of height or climb); raise the cell size");
        return false;
    }
    return true;
}

// Triangles that name only vertices there are, and some of them.
bool CheckGeometry(const NavGeometry& geometry) {
    const int nv = static_cast<int>(geometry.vertices.size());
    for (int idx : geometry.triangles)
        if (idx < 0 || idx >= nv) {
            logging::Error("navigation: a triangle names a vertex that does not exist");
            return false;
        }
    if (geometry.triangles.size() / 3 == 0) {
        logging::Warning("navigation: no walkable surface in the scene");
        return false;
    }
    return true;
}

// Recast's configuration: the voxel grid over the walkable area's bounds.
bool Configure(const NavGeometry& geometry, const NavBuildSettings& s, rcConfig& cfg) {
    cfg = {};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45.0f;
    cfg.walkableHeight = static_cast<int>(std::ceil(double(s.agentHeight) / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(double(s.maxClimb) / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(double(s.agentRadius) / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    rcCalcBounds(&geometry.vertices[0].x, static_cast<int>(geometry.vertices.size()), cfg.bmin, cfg.bmax);
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(cfg.bmin[i]) || !std::isfinite(cfg.bmax[i]) || !std::isfinite(cfg.bmax[i] - cfg.bmin[i])) {
            logging::Error("navigation: the walkable area reaches beyond any finite size");
            return false;
        }
    // Voxel tops round up: with the lowest floor just under a cell boundary, agents on it stand
    // on it rather than up to a cell above.
    cfg.bmin[1] -= 0.99f * cfg.ch;
    cfg.bmax[1] += s.agentHeight;
    if ((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs > kMaxGridCells || (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs > kMaxGridCells ||
        (cfg.bmax[1] - cfg.bmin[1]) / cfg.ch > RC_SPAN_MAX_HEIGHT) {
        logging::Error("navigation: the walkable area spans more than " + std::to_string(kMaxGridCells) +
                       " cells a side (or too many cell heights); raise the cell size");
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // A walkable surface flattened to a line (a scale of 0) makes a grid no cell wide, which
    // Recast would index outside of.
    if (cfg.width < 1 || cfg.height < 1) {
        logging::Warning("navigation: the walkable area is less than one cell across (a walkable object of scale 0?)");
        return false;
    }
    return true;
}

// The walkable triangles as voxels, filtered for what an agent can stand on, in compact form.
CompactPtr Voxelise(rcContext& ctx, const NavGeometry& geometry, const rcConfig& cfg) {
    const float* verts = &geometry.vertices[0].x;
    const int nv = static_cast<int>(geometry.vertices.size());
    const int nt = static_cast<int>(geometry.triangles.size() / 3);
    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return nullptr;
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, geometry.triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, geometry.triangles.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return nullptr;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    CompactPtr chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return nullptr;
    return chf;
}

// Obstacles carved out, the agents' clearance eroded, regions grown: the walkable floor's polygons
// and their detail.
bool Polygonise(rcContext& ctx, const NavGeometry& geometry, const NavBuildSettings& s, const rcConfig& cfg,
                rcCompactHeightfield& chf, PolyMeshPtr& pmesh, DetailPtr& dmesh) {
    // Carve before eroding so walls of obstacles get the agents' clearance too.
    for (const NavBox& box : geometry.obstacles) CarveBox(ctx, box, s.maxClimb, chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf)) return false;
    if (!rcBuildDistanceField(&ctx, chf)) return false;
    if (!rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    ContoursPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return false;
    pmesh.reset(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return false;
    dmesh.reset(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    if (pmesh->npolys == 0) {
        logging::Warning("navigation: nothing walkable is left once obstacles and clearance are taken out");
        return false;
    }
    return true;
}

// The polygons as Detour's single tile.
NavMeshPtr MakeMesh(const NavBuildSettings& s, const rcConfig& cfg, rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh) {
    // The default query filter walks only polygons with a flag set.
    for (int i = 0; i < pmesh.npolys; ++i) pmesh.flags[i] = kWalkFlag;
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        logging::Error("navigation: the mesh does not fit one tile (too many vertices or polygons)");
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        logging::Error("navigation: could not set up the mesh");
        return nullptr;
    }
    return mesh;
}

}  // namespace

bool NavigationWorld::Build(const NavGeometry& geometry, const NavBuildSettings& s) {
    // The crowd points into the mesh: it goes first.
    impl_->crowd.reset();
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->slots.clear();
    impl_->active = 0;
    impl_->polygons = 0;
    impl_->still = false;
    impl_->stillUpdates = 0;
    rcConfig cfg;
    if (!CheckSettings(s) || !CheckGeometry(geometry) || !Configure(geometry, s, cfg)) return false;
    BuildContext ctx;
    CompactPtr chf = Voxelise(ctx, geometry, cfg);
    PolyMeshPtr pmesh;
    DetailPtr dmesh;
    if (!chf || !Polygonise(ctx, geometry, s, cfg, *chf, pmesh, dmesh)) return false;
    NavMeshPtr mesh = MakeMesh(s, cfg, *pmesh, *dmesh);
    if (!mesh) return false;
    QueryPtr query(dtAllocNavMeshQuery());
    CrowdPtr crowd(dtAllocCrowd());
    if (!query || dtStatusFailed(query->init(mesh.get(), 2048)) || !crowd ||
        !crowd->init(s.maxAgents, std::max(s.agentRadius, 0.1f), mesh.get())) {
        logging::Error("navigation: could not set up the query or the crowd");
        return false;
    }
    // Velocities tried when steering round others: 5 directions on 2 rings around the wanted
    // velocity, refined once. A second refinement doubles the cost and measured no smoother.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoid);

    impl_->mesh = std::move(mesh);
    impl_->query = std::move(query);
    impl_->crowd = std::move(crowd);
    impl_->slots.assign(static_cast<size_t>(s.maxAgents), {});
    impl_->polygons = pmesh->npolys;
    impl_->lo = {pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]};
    impl_->hi = {pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]};
    return true;
}

bool NavigationWorld::NearestPoint(const Vec3& p, Vec3& out) const {
    float q[3];
    if (!impl_->Nearest(p, q)) return false;
    out = {q[0], q[1], q[2]};
    return true;
}

bool NavigationWorld::NearestPointAnywhere(const Vec3& p, Vec3& out) const {
    if (!impl_->query) return false;
    const Vec3 lo = impl_->lo, hi = impl_->hi, size = hi - lo, center = 0.5f * (lo + hi);
    const float at[3] = {p.x, std::clamp(p.y, lo.y, hi.y), p.z};
    // A box from `p` over the whole mesh: every polygon is a candidate.
    const float reach[3] = {std::fabs(p.x - center.x) + size.x, size.y + 1, std::fabs(p.z - center.z) + size.z};
    dtPolyRef ref = 0;
    float q[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(at, reach, &impl_->filter, &ref, q)) || !ref) return false;
    out = {q[0], q[1], q[2]};
    return true;
}

bool NavigationWorld::Bounds(Vec3& lo, Vec3& hi) const {
    if (!impl_->query) return false;
    lo = impl_->lo;
    hi = impl_->hi;
    return true;
}

int NavigationWorld::AddAgent(const Vec3& position, const NavAgentParams& params) {
    if (!impl_->crowd) return -1;
    float p[3];
    if (!impl_->Nearest(position, p)) return -1;
    const dtCrowdAgentParams d = ToDetour(params, false);
    impl_->Tick();  // the others' clocks, before the newcomer's starts
    const int id = impl_->crowd->addAgent(p, &d);
    if (id < 0) return -1;
    if (!impl_->Walking(id)) {
        impl_->crowd->removeAgent(id);
        return -1;
    }
    impl_->slots[static_cast<size_t>(id)] = {};
    impl_->slots[static_cast<size_t>(id)].params = params;
    impl_->Stir();
    ++impl_->active;
    return id;
}

void NavigationWorld::RemoveAgent(int agent) {
    if (!impl_->Agent(agent)) return;
    impl_->crowd->removeAgent(agent);
    impl_->slots[static_cast<size_t>(agent)] = {};
    impl_->Stir();
    --impl_->active;
}

void NavigationWorld::SetParams(int agent, const NavAgentParams& params) {
    if (!impl_->Agent(agent)) return;
    NavAgentParams& now = impl_->slots[static_cast<size_t>(agent)].params;
    // Asked again every frame: the same settings leave the crowd as it is.
    if (now.radius == params.radius && now.height == params.height && now.speed == params.speed &&
        now.acceleration == params.acceleration)
        return;
    now = params;
    impl_->Stir();
    impl_->Apply(agent);
}

bool NavigationWorld::SetDestination(int agent, const Vec3& target) {
    if (!impl_->Walking(agent)) return false;
    impl_->Stir();
    Impl::Slot& slot = impl_->slots[static_cast<size_t>(agent)];
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(agent);
    // The same destination again (a target renewed every frame) keeps the path it has.
    if (slot.hasTarget && target == slot.target && ag->targetState != DT_CROWDAGENT_TARGET_FAILED) return true;
    float p[3];
    const dtPolyRef ref = impl_->Nearest(target, p);
    // A small move of the destination slides the path's end along the mesh, as long as that
    // reaches the polygon the new destination lies on.
    if (ref && slot.pathReady && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        glm::distance(target, slot.planned) <= kSlideDistance &&
        ag->corridor.moveTargetPosition(p, impl_->query.get(), &impl_->filter) && ag->corridor.getLastPoly() == ref) {
        ag->targetRef = ref;
        rcVcopy(ag->targetPos, ag->corridor.getTarget());
        slot.target = target;
        return true;
    }
    const bool had = slot.hasTarget;
    slot.target = slot.planned = target;
    slot.pathReady = false;
    slot.hasTarget = ref != 0 && impl_->crowd->requestMoveTarget(agent, ref, p);
    if (!slot.hasTarget) impl_->crowd->resetMoveTarget(agent);
    if (slot.hasTarget != had) impl_->Apply(agent);
    return slot.hasTarget;
}

void NavigationWorld::Update(float dt) {
    if (!impl_->crowd || !(dt > 0)) return;
    dtCrowd& crowd = *impl_->crowd;
    if (impl_->still) {
        // A crowd standing at rest with no destination stays so: the update would compute the
        // same positions and speeds again. Only its clock of when to plan again runs on, by
        // each skipped update's length, added when next needed.
        if (impl_->stillUpdates > 0 && dt != impl_->stillDt) impl_->Tick();
        impl_->stillDt = dt;
        ++impl_->stillUpdates;
        return;
    }
    impl_->Tick();
    // Agents pushed off the mesh, or with an empty corridor, would trip asserts and unchecked
    // reads inside the crowd: take them out; their owners place them again.
    for (int i = 0; i < maxAgents(); ++i)
        if (impl_->Agent(i) && !impl_->Walking(i)) RemoveAgent(i);
    // Whether this update leaves every agent as it found it, none of them heading anywhere.
    impl_->before.clear();
    bool heading = false;
    for (int i = 0; i < maxAgents() && !heading; ++i)
        if (const dtCrowdAgent* ag = impl_->Agent(i)) {
            heading = ag->targetState != DT_CROWDAGENT_TARGET_NONE;
            impl_->before.push_back(StateOf(*ag));
        }
    crowd.update(dt, nullptr);
    bool still = !heading;
    for (int i = 0, k = 0; i < maxAgents(); ++i) {
        const dtCrowdAgent* ag = impl_->Walking(i);
        Impl::Slot& slot = impl_->slots[static_cast<size_t>(i)];
        if (ag && slot.hasTarget && ag->targetState == DT_CROWDAGENT_TARGET_VALID) slot.pathReady = true;
        if (!still) continue;
        const dtCrowdAgent* any = impl_->Agent(i);
        if (!any) continue;
        still = ag && static_cast<size_t>(k) < impl_->before.size() && StateOf(*ag) == impl_->before[static_cast<size_t>(k)];
        ++k;
    }
    impl_->still = still;
}

bool NavigationWorld::atRest() const { return impl_->still; }

bool NavigationWorld::valid(int agent) const { return impl_->Walking(agent) != nullptr; }

Vec3 NavigationWorld::position(int agent) const {
    const dtCrowdAgent* ag = impl_->Agent(agent);
    return ag ? Vec3(ag->npos[0], ag->npos[1], ag->npos[2]) : Vec3(0);
}

Vec3 NavigationWorld::velocity(int agent) const {
    const dtCrowdAgent* ag = impl_->Agent(agent);
    return ag ? Vec3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vec3(0);
}

float NavigationWorld::remainingDistance(int agent) const {
    const dtCrowdAgent* ag = impl_->Walking(agent);
    if (!ag || !impl_->slots[static_cast<size_t>(agent)].pathReady) return std::numeric_limits<float>::infinity();
    const int n = std::clamp(ag->ncorners, 0, DT_CROWDAGENT_MAX_CORNERS);
    float d = 0;
    const float* from = ag->npos;
    for (int i = 0; i < n; ++i) {
        d += Distance(from, &ag->cornerVerts[i * 3]);
        from = &ag->cornerVerts[i * 3];
    }
    // Only the first few corners are known: the rest is at least the straight line to the end.
    if (n == 0 || !(ag->cornerFlags[n - 1] & DT_STRAIGHTPATH_END)) d += Distance(from, ag->corridor.getTarget());
    return d;
}

bool NavigationWorld::partial(int agent) const {
    const dtCrowdAgent* ag = impl_->Walking(agent);
    return ag && ag->partial;
}
