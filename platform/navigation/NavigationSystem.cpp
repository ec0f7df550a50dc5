#include "platform/navigation/internal/NavigationSystem.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/base/Profiler.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/internal/NavObstacle.h"
#include "platform/navigation/internal/NavWalkable.h"
#include "platform/navigation/internal/NavigationSettings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

Vec3 Apply(const Mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }

NavGeometry CollectGeometry(const Scene& scene) {
    NavGeometry g;
    for (NavWalkable* w : scene.FindAll<NavWalkable>()) {
        if (!w->enabled()) continue;
        const Mat4 m = w->transform().localToWorld();
        Vec3 center{0, 0, 0}, half{0.5f, 0, 0.5f};
        if (const BoxCollider* box = w->object().Get<BoxCollider>()) {
            center = box->center;
            half = 0.5f * box->size.value();
        }
        const float top = center.y + half.y;
        auto corner = [&](float sx, float sz) { return Apply(m, {center.x + sx * half.x, top, center.z + sz * half.z}); };
        const Vec3 a = corner(-1, -1), b = corner(1, -1), c = corner(1, 1), d = corner(-1, 1);
        // A scale of 0 flattens the surface to a line: the build can only say the whole is too
        // thin, so the object is named here.
        if (!(glm::length(glm::cross(b - a, d - a)) > 1e-6f))
            logging::Warning("navigation: walkable " + w->object().path() + " has no area (a scale of 0?)");
        g.AddQuad(a, b, c, d);
    }
    for (NavObstacle* o : scene.FindAll<NavObstacle>()) {
        if (!o->enabled()) continue;
        const BoxCollider* box = o->object().Get<BoxCollider>();
        if (!box) {
            logging::Warning("navigation: obstacle " + o->object().path() + " has no box collider; ignored");
            continue;
        }
        g.obstacles.push_back({o->transform().localToWorld(), box->center, box->size});
    }
    return g;
}

NavAgentParams ParamsOf(const NavAgent& a, float remaining) {
    NavAgentParams p{a.radius, a.height, a.speed, a.acceleration};
    // Braking is done by a top speed of 0: with stoppingDistance 1.5 and 1.2 left, the agent is
    // told to halt. An infinite remaining distance never triggers it.
    if (a.stoppingDistance > 0 && remaining <= a.stoppingDistance) p.speed = 0;
    return p;
}

}  // namespace

void NavigationSystem::EnsureBuilt() {
    if (buildTried_) return;
    buildTried_ = true;
    const NavigationSettings* settings = scene_.FindFirst<NavigationSettings>();
    if (!settings) return;
    fallDepth_ = settings->fallDepth;
    if (!world_.Build(CollectGeometry(scene_), *settings))
        logging::Warning("navigation: scene " + scene_.name() + " has no navigation mesh; its agents stay put");
}

uint32_t& NavigationSystem::AgentPlace::operator()(NavAgent* a) const { return a->systemPlace(); }

void NavigationSystem::Track(NavAgent& agent) {
    if (!agents_.contains(&agent)) agents_.PushBack(&agent, tracked_++);
}

void NavigationSystem::Leave(NavAgent& agent) {
    if (agent.slot_ < 0) return;
    world_.RemoveAgent(agent.slot_);
    bySlot_[static_cast<size_t>(agent.slot_)] = nullptr;
    agent.slot_ = -1;
}

void NavigationSystem::ComponentDestroyed(Component& c) {
    const uint32_t p = c.systemPlace();
    if (p >= agents_.slots() || static_cast<Component*>(agents_[p]) != &c) return;
    NavAgent& agent = *agents_[p];
    Leave(agent);
    agents_.Remove(&agent);
    agents_.Tidy();
}

void NavigationSystem::Place(NavAgent& agent) {
    const Vec3 at = agent.transform().position();
    agent.slot_ = world_.AddAgent(at, ParamsOf(agent, std::numeric_limits<float>::infinity()));
    if (agent.slot_ >= 0) {
        bySlot_.resize(static_cast<size_t>(world_.maxAgents()));
        bySlot_[static_cast<size_t>(agent.slot_)] = &agent;
        if (agent.hasDestination_) world_.SetDestination(agent.slot_, agent.destination_);
        return;
    }
    Vec3 onMesh;
    if (!crowdFullReported_ && world_.NearestPoint(at, onMesh)) {
        crowdFullReported_ = true;
        logging::Warning("navigation: all " + std::to_string(world_.maxAgents()) +
                         " agent places are taken (NavigationSettings.maxAgents); further agents wait");
    }
}

void NavigationSystem::FrameStep(float dt) {
    profiler::Scope scope("navigation");
    EnsureBuilt();
    if (!world_.built()) return;
    // With every place taken, none leaving and the full crowd told of, the agents waiting for
    // a place would all be turned away: only those in the crowd are looked at.
    bool leaving = false;
    for (NavAgent* a : bySlot_) leaving = leaving || (a && !a->isLive());
    if (world_.full() && crowdFullReported_ && !leaving) {
        // At rest with nowhere to go and no setting changed, each would ask for what it has.
        if (!world_.atRest() || AgentEdits::count != seenEdits_)
            for (NavAgent* a : bySlot_)
                if (a) world_.SetParams(a->slot_, ParamsOf(*a, world_.remainingDistance(a->slot_)));
    } else {
        for (size_t i = 0; i < agents_.slots(); ++i) {
            NavAgent* agent = agents_[i];
            if (!agent) continue;
            NavAgent& a = *agent;
            if (!a.isLive())
                Leave(a);
            else if (a.slot_ < 0)
                Place(a);  // stays off the mesh (and is tried again next frame) when none is near
            else
                world_.SetParams(a.slot_, ParamsOf(a, world_.remainingDistance(a.slot_)));
        }
    }
    seenEdits_ = AgentEdits::count;
    world_.Update(dt);
    for (NavAgent* agent : bySlot_) {
        if (!agent) continue;
        NavAgent& a = *agent;
        if (!world_.valid(a.slot_)) {
            Leave(a);  // pushed off the mesh: placed again from where it stands
            continue;
        }
        // An agent standing still leaves its transform as it is, so that what follows it
        // (physics, children) sees no move.
        Transform& t = a.transform();
        const Vec3 p = world_.position(a.slot_);
        if (t.parent() || t.localPosition() != p) t.SetPosition(p);
    }
    CatchFallen();
}

// Off the map's edge or through a gap, a falling body would fall for ever: it comes back to
// the walkable point nearest where it fell, still, with a warning naming it.
void NavigationSystem::CatchFallen() {
    Vec3 lo, hi;
    if (!world_.Bounds(lo, hi)) return;
    const float floor = lo.y - fallDepth_;
    const PhysicsWorld* physics = scene_.FindSystem<PhysicsWorld>();
    if (!physics) return;
    for (PhysicsBody* body : physics->SimulatedBodies()) {
        if (body->isKinematic || !body->useGravity || body->destroyPending() || !body->object().activeInHierarchy()) continue;
        Transform& t = body->transform();
        const Vec3 fell = t.position();
        if (fell.y >= floor) continue;
        Vec3 at = fell;
        if (!std::isfinite(at.x) || !std::isfinite(at.z)) at = 0.5f * (lo + hi);
        Vec3 back;
        if (!world_.NearestPointAnywhere(at, back)) continue;
        t.SetPosition(back);
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        logging::Warning("navigation: " + body->object().path() + " fell below the world (at y " +
                         numbers::Show(fell.y) + "); brought back to the nearest walkable point (" +
                         numbers::Show(back.x) + ", " + numbers::Show(back.y) + ", " + numbers::Show(back.z) + ")");
    }
}
