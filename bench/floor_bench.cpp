// The fight's floor: the physics and navigation libraries doing what BattleFrame asks of them,
// with none of our engine around them. The same ground, barriers and units in the same places,
// kinematic unit bodies, sphere triggers for bullets flying flat at the same speed and rate, the
// same crowd settings; enemies walk to the nearest barrier or warrior and stop once in range;
// a bullet goes at its first touch of the other side or after its lifetime. Only the library
// calls are timed: choosing targets and aiming, which a plain program would also do, are not.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The stock level's numbers, as the fight has them.
constexpr float kStep = 0.02f, kFrame = 1.0f / 60;
// A bullet covers 10 x 0.02 = 0.2 a step, less than its own radius, so it cannot jump past a unit
// between two steps. At full range it needs 2 of its 5 seconds, and with 2 seconds between shots a
// unit has at most three bullets in the air.
constexpr float kShootDistance = 20, kShotDelay = 2, kBulletSpeed = 10, kBulletLife = 5, kBulletRadius = 0.22f;
constexpr float kUnitRadius = 0.45f, kUnitHeight = 1.8f, kMuzzleHeight = 0.92f;
constexpr float kEnemySpeed = 10, kAcceleration = 20;

// Collision groups: who a bullet can touch.
constexpr int kGround = 1, kEnemies = 2, kWarriors = 4, kEnemyShots = 8, kWarriorShots = 16;

struct Nav {
    dtNavMesh* mesh = nullptr;
    dtCrowd* crowd = nullptr;
    // The crowd's queries point into the mesh, so the crowd is freed first. Both free calls accept
    // null, which covers a build that stopped early.
    ~Nav() {
        dtFreeCrowd(crowd);
        dtFreeNavMesh(mesh);
    }
};

// The 200 x 200 ground as the engine voxelises it (the default build settings).
bool BuildNav(Nav& nav, int maxAgents) {
    const float verts[] = {-100, 0, -100, 100, 0, -100, 100, 0, 100, -100, 0, 100};
    const int tris[] = {0, 2, 1, 0, 3, 2};
    rcConfig cfg{};
    cfg.cs = 0.3f;
    cfg.ch = 0.2f;
    // Recast counts these limits in voxels, while the Detour parameters further down take world
    // units: height 10 x 0.2 = 2, climb 2 x 0.2 = 0.4, and radius 0.5 rounded up to 2 cells of
    // 0.3. Change one set and the other must follow.
    cfg.walkableSlopeAngle = 45;
    cfg.walkableHeight = 10;
    cfg.walkableClimb = 2;
    cfg.walkableRadius = 2;
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts, 4, cfg.bmin, cfg.bmax);
    // A flat floor has bounds of no height. Lowered by 0.198, the bottom puts the top of the
    // floor's voxel at -0.198 + 0.2 = 0.002, almost on the real floor; without this it would lie a
    // whole voxel up, at 0.2. The 2 added above is headroom.
    cfg.bmin[1] -= 0.99f * cfg.ch;
    cfg.bmax[1] += 2;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    // The ground is flat, so both triangles are marked walkable outright instead of being tested
    // for slope.
    unsigned char areas[2] = {RC_WALKABLE_AREA, RC_WALKABLE_AREA};
    // Each stage reads what the one before it made, so the order is fixed: erosion comes before
    // the distance field, and the regions need that field. The first failure skips the rest, and
    // the working data is still freed below.
    bool ok = rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
              rcRasterizeTriangles(&ctx, verts, 4, tris, areas, 2, *solid, cfg.walkableClimb) &&
              rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
              rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
              rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
              rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
              rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh) &&
              rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    unsigned char* data = nullptr;
    int size = 0;
    if (ok) {
        // Recast leaves the polygon flags at 0, and Detour's default filter passes only polygons
        // with some flag set. Without this the queries would find no ground.
        for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;
        dtNavMeshCreateParams p{};
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        p.walkableHeight = 2;
        p.walkableRadius = 0.5f;
        p.walkableClimb = 0.4f;
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        ok = dtCreateNavMeshData(&p, &data, &size);
    }
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(contours);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
    if (!ok) return false;
    nav.mesh = dtAllocNavMesh();
    // With this flag the mesh takes over the tile data and frees it along with itself, so nothing
    // here frees it after a successful init.
    if (dtStatusFailed(nav.mesh->init(data, size, DT_TILE_FREE_DATA))) return false;
    nav.crowd = dtAllocCrowd();
    if (!nav.crowd->init(maxAgents, 0.5f, nav.mesh)) return false;
    // Slot 0 is the one the agents use, since Walk leaves their avoidance type at zero. The
    // settings are copied, changed and written back, so the values not named here keep the
    // library's defaults.
    dtObstacleAvoidanceParams avoid = *nav.crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    nav.crowd->setObstacleAvoidanceParams(0, &avoid);
    return true;
}

// The world holds a plain pointer to the body, and units_ may move its elements as it grows. The
// body therefore lives on the heap, where its address stays put.
struct Unit {
    btVector3 at;
    bool enemy = false;
    // It is -1 for warriors, which hold their ground, and for enemies that have arrived.
    int agent = -1;            // in the crowd while it walks
    int target = -1;           // a unit, or -1 - barrier
    float reloaded = 0;        // time its gun is ready again
    std::unique_ptr<btRigidBody> body;
};

struct Shot {
    std::unique_ptr<btCollisionObject> object;
    btVector3 velocity;
    float dies = 0;
};

// A cube of side 1 as triangles, like the barriers' mesh.
std::unique_ptr<btTriangleMesh> Cube() {
    auto m = std::make_unique<btTriangleMesh>();
    btVector3 c[8];
    // The bits of the corner's number choose its sides: 1 for x, 2 for y, 4 for z. Corner 5 is 4 +
    // 1, so it lies at (0.5, -0.5, 0.5). The faces below name their corners by these numbers,
    // going round the edge, so that each splits into two triangles along a diagonal.
    for (int i = 0; i < 8; ++i) c[i] = btVector3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
        m->addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        m->addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
    return m;
}

class Floor {
public:
    Floor(int enemies, int warriors) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the bounds of active objects only, so standing units cost nothing
        // here. The price is that a body that moves must be kept active, which Walk sees to.
        world_.setForceUpdateAllAabbs(false);
        ground_.setCollisionShape(&groundShape_);
        // The box is 1 thick and centred half a unit down, which puts its top at y = 0, where the
        // units stand.
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world_.addCollisionObject(&ground_, kGround, kEnemies | kWarriors | kEnemyShots | kWarriorShots);
        for (int i = 0; i < 4; ++i) {
            auto& b = barriers_.emplace_back(std::make_unique<btCollisionObject>());
            b->setCollisionShape(&fenceShape_);
            b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(-12.0f + 8.0f * float(i), 0, 10)));
            // The fight raises three of the four.
            if (i < 3) world_.addCollisionObject(b.get(), kGround, kEnemies | kWarriors | kEnemyShots | kWarriorShots);
        }
        ok_ = BuildNav(nav_, enemies + warriors + 16);
        const int row = std::min(warriors, 20);
        for (int i = 0; i < warriors; ++i) {
            // A full row of 20 spans x from -20 to 20 with gaps of 40 / 19, about 2.1. A lone
            // warrior gets a spread of 0 instead of a division by zero. 100 warriors make five
            // rows, at z 5, 3, 1, -1 and -3.
            const float spread = row > 1 ? 40.0f / float(row - 1) : 0.0f;
            Add({-20.0f + spread * float(i % row), 0, 5.0f - 2.0f * float(i / row)}, false);
        }
        for (int i = 0; i < enemies; ++i)
            Add({-60.0f + 120.0f * float(i % 40) / 39, 0, 30.0f + 2.0f * float(i / 40)}, true);
        for (Unit& u : units_)
            if (u.enemy) Walk(u);
        for (int i = 0; i < 300; ++i) Frame();  // into the fight, as BattleFrame
    }
    bool ok() const { return ok_; }
    size_t shots() const { return shots_.size(); }

    // One frame; returns the seconds spent in the libraries.
    double Frame() {
        double spent = 0;
        const auto timed = [&spent](auto&& f) {
            const auto start = std::chrono::steady_clock::now();
            f();
            spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        accumulator_ += kFrame;
        // Physics runs in fixed steps of 0.02 whatever the frame length: at 60 frames a second
        // that is five steps in six frames, so some frames have none. The first frame has none
        // either, which lets Choose set the targets before the first Aim. The tiny addition keeps
        // rounding from putting off a step that is due.
        while (accumulator_ + 1e-9f >= kStep) {
            accumulator_ -= kStep;
            stepTime_ += kStep;
            Aim();
            timed([&] { Step(); });
            Rest();
        }
        Choose();
        timed([&] { Navigate(); });
        return spent;
    }

private:
    void Add(const btVector3& at, bool enemy) {
        Unit& u = units_.emplace_back();
        u.at = at;
        u.enemy = enemy;
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &capsule_);
        u.body = std::make_unique<btRigidBody>(info);
        // A kinematic body is placed by hand and not moved by gravity or contacts, so the crowd
        // alone decides where a unit is.
        u.body->setCollisionFlags(u.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        u.body->setWorldTransform(Pose(at));
        u.body->setUserIndex(static_cast<int>(units_.size() - 1));
        u.body->forceActivationState(ISLAND_SLEEPING);
        // Two objects meet only if each one's mask holds the other's group. Units here take the
        // ground's group and the other side's shots, so they pass through one another in the
        // physics, and keeping apart is left to the crowd.
        world_.addRigidBody(u.body.get(), enemy ? kEnemies : kWarriors, kGround | (enemy ? kWarriorShots : kEnemyShots));
    }
    static btTransform Pose(const btVector3& at) {
        return btTransform(btQuaternion::getIdentity(), at + btVector3(0, kUnitHeight / 2, 0));
    }

    void Walk(Unit& u) {
        // The fields left at zero choose avoidance settings 0, tuned in BuildNav, and query filter
        // 0, the one Navigate searches with.
        dtCrowdAgentParams p{};
        p.radius = kUnitRadius;
        p.height = kUnitHeight;
        p.maxAcceleration = kAcceleration;
        p.maxSpeed = kEnemySpeed;
        p.collisionQueryRange = kUnitRadius * 8;
        p.pathOptimizationRange = kUnitRadius * 30;
        p.separationWeight = 2;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
        const float pos[3] = {u.at.x(), u.at.y(), u.at.z()};
        u.agent = nav_.crowd->addAgent(pos, &p);
        // A walker's body is moved by hand each step, and this state keeps it from falling asleep
        // with its bounds left behind.
        u.body->forceActivationState(DISABLE_DEACTIVATION);
    }

    // Barriers are stored as -1 - index, so -1 is barrier 0 and -3 is barrier 2; the same sum
    // turns them back. A unit's starting target of -1 is thus already a valid place.
    btVector3 TargetPlace(const Unit& u) const {
        return u.target >= 0 ? units_[static_cast<size_t>(u.target)].at
                             : barriers_[static_cast<size_t>(-1 - u.target)]->getWorldTransform().getOrigin();
    }

    // Enemies go for the nearest raised barrier or warrior, warriors for the nearest enemy.
    void Choose() {
        for (Unit& u : units_) {
            float best = 1e30f;
            // With nobody on the other side the old target stands. The comparisons are strict, so
            // at equal distance the earlier unit wins, and a warrior wins over a barrier.
            int pick = u.target;
            for (size_t k = 0; k < units_.size(); ++k) {
                if (units_[k].enemy == u.enemy) continue;
                const float d = units_[k].at.distance2(u.at);
                if (d < best) best = d, pick = static_cast<int>(k);
            }
            if (u.enemy)
                for (int b = 0; b < 3; ++b) {
                    const float d = barriers_[static_cast<size_t>(b)]->getWorldTransform().getOrigin().distance2(u.at);
                    if (d < best) best = d, pick = -1 - b;
                }
            u.target = pick;
        }
    }

    // Walkers head for their targets and stop once in range; the bodies follow the agents.
    void Navigate() {
        for (Unit& u : units_) {
            if (u.agent < 0) continue;
            const btVector3 to = TargetPlace(u);
            if (u.at.distance(to) <= kShootDistance) {
                // Arrival is final: Walk is called only while the fight is set up, so a unit that
                // leaves the crowd stands for the rest of the run.
                nav_.crowd->removeAgent(u.agent);
                u.agent = -1;
                continue;
            }
            const dtCrowdAgent* ag = nav_.crowd->getAgent(u.agent);
            const float p[3] = {to.x(), to.y(), to.z()}, ext[3] = {2, 2, 2};
            dtPolyRef ref = 0;
            float onMesh[3];
            // A new path is asked for only at the start or when the target lies more than 1 unit
            // from the last one asked for; asking every frame would add path searches to the
            // measured time. If no ground is found near the target, the agent keeps its course and
            // tries again next frame.
            if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || rcVdistSqr(ag->targetPos, p) > 1) {
                nav_.crowd->getNavMeshQuery()->findNearestPoly(p, ext, nav_.crowd->getFilter(0), &ref, onMesh);
                if (ref) nav_.crowd->requestMoveTarget(u.agent, ref, onMesh);
            }
        }
        nav_.crowd->update(kFrame, nullptr);
        for (Unit& u : units_)
            if (u.agent >= 0) {
                // Only the unit's place changes here. Its body follows in the next physics step.
                const float* p = nav_.crowd->getAgent(u.agent)->npos;
                u.at = btVector3(p[0], p[1], p[2]);
            }
    }

    // Shots of units in range whose guns are ready: made here, placed in the world when timed.
    void Aim() {
        for (Unit& u : units_) {
            if (u.reloaded > stepTime_) continue;
            const btVector3 to = TargetPlace(u);
            if (u.at.distance(to) > kShootDistance) continue;
            btVector3 flat = to - u.at;
            // Bullets fly level, so height is dropped from the aim. A target straight above or
            // below then leaves no direction, and the check below skips it before normalising
            // would divide by zero.
            flat.setY(0);
            if (flat.length() < 1e-5f) continue;
            Shot s;
            s.object = std::make_unique<btCollisionObject>();
            s.object->setCollisionShape(&bulletShape_);
            s.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            s.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), u.at + btVector3(0, kMuzzleHeight, 0)));
            // Carries the shooter's side over to Step, which picks the collision group from it.
            s.object->setUserIndex(u.enemy ? 1 : 0);
            s.velocity = flat.normalized() * kBulletSpeed;
            s.dies = stepTime_ + kBulletLife;
            fresh_.push_back(std::move(s));
            u.reloaded = stepTime_ + kShotDelay;
        }
    }

    void Step() {
        // Bullets already flying move first and the fresh ones join after, so a new bullet spends
        // its first step at the muzzle.
        for (Shot& s : shots_) {
            btTransform t = s.object->getWorldTransform();
            t.setOrigin(t.getOrigin() + s.velocity * kStep);
            s.object->setWorldTransform(t);
        }
        for (Shot& s : fresh_) {
            const bool enemy = s.object->getUserIndex() == 1;
            world_.addCollisionObject(s.object.get(), enemy ? kEnemyShots : kWarriorShots,
                                      kGround | (enemy ? kWarriors : kEnemies));
            shots_.push_back(std::move(s));
        }
        fresh_.clear();
        for (Unit& u : units_)
            if (u.agent >= 0) u.body->setWorldTransform(Pose(u.at));
        // Zero substeps makes the library take exactly one step of the given length. Otherwise it
        // would keep a time account of its own beside accumulator_.
        world_.stepSimulation(kStep, 0);
        // A bullet touching the other side (or a barrier, for the enemies' shots) is spent.
        btDispatcher& d = *world_.getDispatcher();
        for (int i = 0; i < d.getNumManifolds(); ++i) {
            const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
            // Bullet also keeps contacts of things that are merely close, so only a distance of
            // zero or less counts as a touch. One such contact is enough for the pair.
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0) {
                    const btCollisionObject* a = m->getBody0();
                    const btCollisionObject* b = m->getBody1();
                    // Only shots carry this flag. A pair without one, such as a walker and the
                    // ground, can put some other body in the list, but that matches no shot in the
                    // sweep below.
                    const btCollisionObject* shot = a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE ? a : b;
                    const btCollisionObject* other = shot == a ? b : a;
                    if (other != &ground_) spent_.push_back(shot);
                    break;
                }
        }
        for (size_t i = 0; i < shots_.size();) {
            Shot& s = shots_[i];
            if (s.dies <= stepTime_ || std::find(spent_.begin(), spent_.end(), s.object.get()) != spent_.end()) {
                // The object must leave the world before the move below destroys it. The last shot
                // then fills the gap, and i stays where it is so that this one is checked too.
                world_.removeCollisionObject(s.object.get());
                s = std::move(shots_.back());
                shots_.pop_back();
            } else {
                ++i;
            }
        }
        // The list holds addresses of bullets now gone, and a later bullet could get the same
        // address, so it must not last into the next step.
        spent_.clear();
    }

    // Standing units sleep in the library.
    void Rest() {
        // Walk's state ignores the ordinary setter, so the change has to be forced. Sleeping units
        // are still hit, because the bullets themselves are active.
        for (Unit& u : units_)
            if (u.agent < 0 && u.body->getActivationState() != ISLAND_SLEEPING) u.body->forceActivationState(ISLAND_SLEEPING);
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    // The world keeps pointers to the four members above, so they must be declared, and so built,
    // before it.
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btBoxShape groundShape_{btVector3(100, 0.5f, 100)};
    std::unique_ptr<btTriangleMesh> cube_ = Cube();
    // The shape reads its triangles from cube_ without copying them, so cube_ has to come first
    // and outlive it.
    btBvhTriangleMeshShape fenceShape_{cube_.get(), true};
    // Bullet's capsule height leaves out the round ends: 1.8 - 2 x 0.45 = 0.9 between their
    // centres gives 1.8 in all. Pose lifts the centre by half of that, so the feet are at the
    // unit's place.
    btCapsuleShape capsule_{kUnitRadius, kUnitHeight - 2 * kUnitRadius};
    btSphereShape bulletShape_{kBulletRadius};
    btCollisionObject ground_;
    std::vector<std::unique_ptr<btCollisionObject>> barriers_;
    Nav nav_;
    bool ok_ = false;
    std::vector<Unit> units_;
    // fresh_ hands new bullets from Aim, which is not timed, to Step, which is. It is empty again
    // after each step.
    std::vector<Shot> shots_, fresh_;
    std::vector<const btCollisionObject*> spent_;
    float accumulator_ = 0, stepTime_ = 0;
};

// Arguments as BattleFrame's: enemies, warriors. One iteration is the libraries' share of a frame.
void LibraryFloor(benchmark::State& state) {
    // Building the floor also plays the fight's first 300 frames, all before the timed loop
    // starts.
    Floor floor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!floor.ok()) {
        state.SkipWithError("navigation mesh not built");
        return;
    }
    // The benchmark runs on manual time, so only the seconds Frame returns are counted, not the
    // choosing and aiming done in between.
    for (auto _ : state) state.SetIterationTime(floor.Frame());
    state.counters["bullets"] = static_cast<double>(floor.shots());
}
// The same frames as BattleFrame's.
BENCHMARK(LibraryFloor)->Args({500, 100})->Args({1000, 200})->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
