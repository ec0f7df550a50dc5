#include "platform/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/base/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSettings.h"

namespace {

// Broadphase groups. Every object gets an explicit group and mask: the library's defaults keep
// static and kinematic objects apart, which would hide triggers from them.
constexpr int kDynamic = 1;
constexpr int kKinematic = 2;
constexpr int kStatic = 4;
constexpr int kTrigger = 8;
constexpr int kEverything = kDynamic | kKinematic | kStatic | kTrigger;

constexpr float kMinExtent = 1e-3f;  // degenerate sizes would poison the solver
constexpr float kMinMass = 1e-4f;

using LayerMatrix = std::array<uint32_t, 32>;

btVector3 Bt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Whether a segment passes within `r` of a box (tested against the box grown by r).
bool SegmentNearBox(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi, btScalar r) {
    btScalar t0 = 0, t1 = 1;
    const btVector3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        const btScalar mn = lo[i] - r, mx = hi[i] + r;
        if (std::abs(d[i]) < 1e-9f) {
            if (a[i] < mn || a[i] > mx) return false;
            continue;
        }
        btScalar u = (mn - a[i]) / d[i], v = (mx - a[i]) / d[i];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

btTransform WorldPose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }

uint64_t KeyOf(HandleId id) { return uint64_t(id.index) << 32 | id.generation; }

bool Gone(const Collider* c) { return !c || c->destroyPending() || c->object().destroyPending(); }

// Per-step damping factor that matches "shrinks by 1 / (1 + drag * dt)" at the fixed step.
float Damping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

struct BodyEntry;

// What a library object's user pointer leads to.
struct SimObject {
    BodyEntry* owner = nullptr;  // the body these parts belong to; one body never touches itself
    int layer = 0;
    bool isBody = false;
};

// Everything a collider's library shape depends on.
struct ShapeKey {
    Collider::Shape kind = Collider::Shape::Box;
    Vec3 size{0}, center{0}, scale{1};
    float radius = 0, height = 0;
    int direction = 0;
    const Mesh* mesh = nullptr;
    uint64_t meshVersion = 0;
    bool convex = false;
    bool operator==(const ShapeKey&) const = default;
};

enum class Placement { None, Standalone, Part };

struct ColliderEntry : SimObject {
    Collider* collider = nullptr;
    ShapeKey key;
    bool hasKey = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;
    btTransform offset = btTransform::getIdentity();  // the centre, in the object's frame
    float minHalf = 0;                                // half its smallest size
    bool warnedNoShape = false;

    Placement placement = Placement::None;
    std::unique_ptr<btCollisionObject> object;  // when standalone
    int child = -1;                             // index in the owner's compound when a part
    btTransform relative = btTransform::getIdentity();
    bool trigger = false;

    bool live = false;
    bool activityDirty = true;
    uint64_t seenVersion = 0;
    uint64_t epoch = 0;
    bool hadParent = false;
    Vec3 scale{1};

    btTransform pose = btTransform::getIdentity();
    btTransform prevPose = btTransform::getIdentity();
    bool hasPrev = false;
    bool sweep = false;     // moved further than its size this step: test the path, not the end
    bool sweptBox = false;  // its broadphase box spans last step's path
};

struct BodySettings {
    float mass = 1;
    bool gravity = true;
    bool kinematic = false;
    int constraints = 0;
    float drag = 0, angularDrag = 0;
    bool operator==(const BodySettings&) const = default;
};

struct BodyEntry : SimObject {
    PhysicsBody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderEntry*> parts;
    bool partsDirty = true;
    bool live = false;
    bool activityDirty = true;
    bool inWorld = false;
    BodySettings applied;
    bool settingsApplied = false;
    uint64_t seenVersion = 0;  // transform version after our own write-back
    btTransform lastPose = btTransform::getIdentity();
};

bool PairAllowed(const btBroadphaseProxy* a, const btBroadphaseProxy* b, const LayerMatrix& matrix) {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* sa = static_cast<const SimObject*>(static_cast<const btCollisionObject*>(a->m_clientObject)->getUserPointer());
    const auto* sb = static_cast<const SimObject*>(static_cast<const btCollisionObject*>(b->m_clientObject)->getUserPointer());
    if (!sa || !sb) return false;
    if (sa->owner && sa->owner == sb->owner) return false;
    return (matrix[static_cast<size_t>(sa->layer)] >> sb->layer) & 1u;
}

// Pairs are filtered once, when the broadphase makes them; a change of layer or matrix re-adds
// the objects concerned so their pairs are made again.
class LayerFilter final : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const LayerMatrix& m) : matrix_(m) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return PairAllowed(a, b, matrix_);
    }

private:
    const LayerMatrix& matrix_;
};

// Examines every broadphase pair, whatever the activity of its objects: static triggers must
// see static colliders, and the filtering already happened when the pair was made.
class ContactDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
};

// Collects the parts of an object that a swept trigger passes through, not only the first.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
public:
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hits.push_back({r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
        return m_closestHitFraction;
    }
    std::vector<std::pair<const btCollisionObject*, int>> hits;
};

// Two colliders touching in one step; a is the one with the smaller handle.
struct Touch {
    uint64_t ka = 0, kb = 0;
    Ref<Collider> a, b;
    Ref<SceneObject> bodyA, bodyB;  // the body's object when it differs from the collider's
    bool trigger = false;
    bool operator<(const Touch& o) const { return ka != o.ka ? ka < o.ka : kb < o.kb; }
    bool SamePair(const Touch& o) const { return ka == o.ka && kb == o.kb; }
};

enum class EventKind { Enter, Stay, Exit, Collision };

struct Event {
    EventKind kind;
    Touch touch;
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Scene& s) : scene(s) {
        matrix.fill(~0u);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // static objects are refreshed when code moves them
    }
    ~Impl() {
        for (auto& e : colliders)
            if (e->placement == Placement::Standalone) world.removeCollisionObject(e->object.get());
        for (auto& b : bodies)
            if (b->inWorld) world.removeRigidBody(b->rigid.get());
    }

    Scene& scene;
    LayerMatrix matrix{};
    LayerFilter filter{matrix};
    btDefaultCollisionConfiguration config;
    ContactDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderEntry>> colliders;  // creation order
    std::unordered_map<const Collider*, ColliderEntry*> colliderIndex;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const PhysicsBody*, BodyEntry*> bodyIndex;
    std::vector<PhysicsSettings*> settings;
    uint64_t epoch = 1;  // bumped when the set of live bodies changes
    float stepLength = 0.02f;

    // Shapes replaced or dropped since the last step: a compound may still point at them.
    std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
    std::vector<std::unique_ptr<btTriangleMesh>> oldTriangles;

    std::vector<Touch> touching;  // as of the last step, sorted
    std::vector<Touch> current;
    size_t discreteCount = 0;  // touches in `current` found without sweeping, sorted
    SweepCallback sweepHits;
    std::vector<Event> events;
    std::vector<Ref<Component>> receivers;

    // --- Shapes ---

    ShapeKey MakeKey(const ColliderEntry& e, bool convex) const {
        ShapeKey k;
        const Collider& c = *e.collider;
        k.kind = c.shape();
        k.scale = e.scale;
        k.convex = convex;
        switch (c.shape()) {
            case Collider::Shape::Box: {
                const auto& b = static_cast<const BoxCollider&>(c);
                k.size = b.size;
                k.center = b.center;
                break;
            }
            case Collider::Shape::Sphere: {
                const auto& s = static_cast<const SphereCollider&>(c);
                k.radius = s.radius;
                k.center = s.center;
                break;
            }
            case Collider::Shape::Capsule: {
                const auto& s = static_cast<const CapsuleCollider&>(c);
                k.radius = s.radius;
                k.height = s.height;
                k.direction = s.direction;
                k.center = s.center;
                break;
            }
            case Collider::Shape::Mesh: {
                const auto& m = static_cast<const MeshCollider&>(c);
                k.mesh = m.mesh.get();
                k.meshVersion = k.mesh ? k.mesh->version : 0;
                break;
            }
        }
        return k;
    }

    void BuildShape(ColliderEntry& e, const ShapeKey& k) {
        if (e.shape) oldShapes.push_back(std::move(e.shape));
        if (e.triangles) oldTriangles.push_back(std::move(e.triangles));
        e.key = k;
        e.hasKey = true;
        const Vec3 s = k.scale;
        e.offset = btTransform(btQuaternion::getIdentity(), Bt(k.center * s));
        switch (k.kind) {
            case Collider::Shape::Box: {
                const Vec3 half = glm::max(glm::abs(k.size * s) * 0.5f, Vec3(kMinExtent));
                const float smallest = std::min({half.x, half.y, half.z});
                auto box = std::make_unique<btBoxShape>(Bt(half));
                box->setMargin(std::min(0.04f, smallest * 0.2f));
                e.shape = std::move(box);
                e.minHalf = smallest;
                break;
            }
            case Collider::Shape::Sphere: {
                const float r = std::max(std::abs(k.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
                e.shape = std::make_unique<btSphereShape>(r);
                e.minHalf = r;
                break;
            }
            case Collider::Shape::Capsule: {
                const int axis = std::clamp(k.direction, 0, 2);
                const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
                const float r = std::max(std::abs(k.radius) * across, kMinExtent);
                const float cylinder = std::max(std::abs(k.height) * s[axis] - 2 * r, 0.0f);
                if (axis == 0)
                    e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
                else if (axis == 1)
                    e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
                else
                    e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
                e.minHalf = r;
                break;
            }
            case Collider::Shape::Mesh:
                BuildMeshShape(e, k);
                break;
        }
    }

    void BuildMeshShape(ColliderEntry& e, const ShapeKey& k) {
        const Mesh* mesh = k.mesh;
        if (!mesh || mesh->positions.empty()) {
            if (!e.warnedNoShape)
                logging::Warning("MeshCollider on '" + e.collider->object().path() + "' has no mesh; it takes no part in physics");
            e.warnedNoShape = true;
            return;
        }
        const Vec3 s = k.scale;
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        if (k.convex) {
            auto hull = std::make_unique<btConvexHullShape>();
            for (const Vec3& p : mesh->positions) {
                const btVector3 v = Bt(p * s);
                hull->addPoint(v, false);
                lo.setMin(v);
                hi.setMax(v);
            }
            hull->recalcLocalAabb();
            hull->setMargin(0.01f);
            e.shape = std::move(hull);
        } else {
            auto tris = std::make_unique<btTriangleMesh>();
            const size_t n = mesh->positions.size();
            const auto& idx = mesh->indices;
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                if (idx[i] >= n || idx[i + 1] >= n || idx[i + 2] >= n) continue;  // a broken mesh keeps its good triangles
                btVector3 v[3];
                for (int j = 0; j < 3; ++j) {
                    v[j] = Bt(mesh->positions[idx[i + static_cast<size_t>(j)]] * s);
                    lo.setMin(v[j]);
                    hi.setMax(v[j]);
                }
                tris->addTriangle(v[0], v[1], v[2]);
            }
            if (tris->getNumTriangles() == 0) {
                if (!e.warnedNoShape)
                    logging::Warning("MeshCollider on '" + e.collider->object().path() + "' has no triangles; it takes no part in physics");
                e.warnedNoShape = true;
                return;
            }
            e.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true);
            e.triangles = std::move(tris);
        }
        const btVector3 half = (hi - lo) * 0.5f;
        e.minHalf = std::max(std::min({half.x(), half.y(), half.z()}), kMinExtent);
    }

    // --- Placement of colliders ---

    BodyEntry* NearestBody(const SceneObject& o) const {
        for (const SceneObject* x = &o; x;) {
            if (PhysicsBody* b = x->Get<PhysicsBody>()) {
                auto it = bodyIndex.find(b);
                if (it != bodyIndex.end() && it->second->live) return it->second;
            }
            const Transform* p = x->transform().parent();
            x = p ? &p->object() : nullptr;
        }
        return nullptr;
    }

    void AddStandalone(ColliderEntry& e) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.shape.get());
        e.object->setUserPointer(static_cast<SimObject*>(&e));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.object->setCollisionFlags(flags);
        // Not updated by the library each step; moved and refreshed here when code moves it.
        e.object->forceActivationState(ISLAND_SLEEPING);
        e.object->setWorldTransform(e.pose);
        const int group = e.trigger ? kTrigger : kStatic;
        const int mask = e.trigger ? kEverything : kDynamic | kKinematic | kTrigger;
        world.addCollisionObject(e.object.get(), group, mask);
        e.placement = Placement::Standalone;
        e.hasPrev = false;
    }

    void TakeOut(ColliderEntry& e) {
        if (e.placement == Placement::Standalone) {
            world.removeCollisionObject(e.object.get());
            e.object.reset();
        } else if (e.placement == Placement::Part) {
            auto& parts = e.owner->parts;
            parts.erase(std::remove(parts.begin(), parts.end(), &e), parts.end());
            e.owner->partsDirty = true;
            e.child = -1;
        }
        e.placement = Placement::None;
    }

    btTransform RelativePose(const ColliderEntry& e, const BodyEntry& b) const {
        if (&e.collider->object() == &b.body->object()) return e.offset;
        return WorldPose(b.body->transform()).inverse() * WorldPose(e.collider->transform()) * e.offset;
    }

    void SyncCollider(ColliderEntry& e) {
        e.sweep = false;
        Collider& c = *e.collider;
        if (e.activityDirty) {
            e.live = c.isLive();
            e.activityDirty = false;
        }
        if (!e.live) {
            TakeOut(e);
            return;
        }
        Transform& t = c.transform();
        const uint64_t version = t.version();
        const bool moved = version != e.seenVersion;
        if (moved) e.scale = glm::abs(t.lossyScale());

        // Which body it belongs to changes only when bodies come and go or the hierarchy moves.
        const bool hasParent = t.parent() != nullptr;
        if (e.epoch != epoch || (moved && (hasParent || e.hadParent)) || c.isTrigger != e.trigger ||
            e.placement == Placement::None) {
            BodyEntry* b = NearestBody(c.object());
            if (b != e.owner || c.isTrigger != e.trigger) {
                TakeOut(e);
                e.owner = b;
                e.trigger = c.isTrigger;
            }
            e.epoch = epoch;
            e.hadParent = hasParent;
        }
        const bool asPart = e.owner && !e.trigger;

        const ShapeKey key = MakeKey(e, asPart || e.trigger);
        if (!e.hasKey || !(key == e.key)) {
            TakeOut(e);
            BuildShape(e, key);
        }
        e.seenVersion = version;
        if (!e.shape) return;

        const int layer = c.object().layer();
        if (layer != e.layer) {
            e.layer = layer;
            if (e.placement == Placement::Standalone) TakeOut(e);
        }

        if (asPart) {
            if (e.placement == Placement::None) {
                e.owner->parts.push_back(&e);
                e.owner->partsDirty = true;
                e.placement = Placement::Part;
                e.relative = RelativePose(e, *e.owner);
            } else if (moved) {
                const btTransform rel = RelativePose(e, *e.owner);
                if (!(rel == e.relative)) {
                    e.relative = rel;
                    if (!e.owner->partsDirty) e.owner->compound->updateChildTransform(e.child, rel, true);
                }
            }
            return;
        }

        if (e.placement == Placement::None) {
            e.pose = WorldPose(t) * e.offset;
            AddStandalone(e);
        } else if (moved) {
            e.prevPose = e.pose;
            e.hasPrev = true;
            e.pose = WorldPose(t) * e.offset;
            e.object->setWorldTransform(e.pose);
            // Moving less than its own smallest size, successive places overlap and nothing
            // across its path can slip between them.
            e.sweep = e.shape->isConvex() &&
                      (e.pose.getOrigin() - e.prevPose.getOrigin()).length() > 2 * e.minHalf;
            if (e.sweep) {
                // The broadphase box spans the whole move, so pairs along the way are found
                // with everything else; Collect sweeps the shape against just those.
                btVector3 lo, hi, lo2, hi2;
                e.shape->getAabb(e.pose, lo, hi);
                e.shape->getAabb(e.prevPose, lo2, hi2);
                lo.setMin(lo2);
                hi.setMax(hi2);
                const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
                broadphase.setAabb(e.object->getBroadphaseHandle(), lo - margin, hi + margin, &dispatcher);
            } else {
                world.updateSingleAabb(e.object.get());
            }
            e.sweptBox = e.sweep;
        } else if (e.sweptBox) {
            world.updateSingleAabb(e.object.get());  // back to its own size once it stops
            e.sweptBox = false;
        }
    }

    // --- Bodies ---

    static BodySettings ReadSettings(const PhysicsBody& b) {
        return {b.mass, b.useGravity, b.isKinematic, b.constraints, b.drag, b.angularDrag};
    }

    void RemoveFromWorld(BodyEntry& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }

    void RebuildCompound(BodyEntry& b) {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        for (size_t i = 0; i < b.parts.size(); ++i) {
            ColliderEntry* p = b.parts[i];
            p->child = static_cast<int>(i);
            p->relative = RelativePose(*p, b);
            compound->addChildShape(p->relative, p->shape.get());
        }
        if (b.compound) oldShapes.push_back(std::move(b.compound));
        b.compound = std::move(compound);
        if (!b.rigid) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
            b.rigid = std::make_unique<btRigidBody>(info);
            b.rigid->setUserPointer(static_cast<SimObject*>(&b));
        } else {
            b.rigid->setCollisionShape(b.compound.get());
        }
        b.partsDirty = false;
        b.settingsApplied = false;  // inertia and sweep radius follow the shapes
    }

    void Apply(BodyEntry& b, const BodySettings& s) {
        btRigidBody& r = *b.rigid;
        const int c = s.constraints;
        if (s.kinematic) {
            r.setMassProps(0, btVector3(0, 0, 0));
        } else {
            // The solver weighs contacts by mass alone, not by the frozen axes: a body frozen in
            // place must weigh infinitely much, or what lands on it sinks in.
            const float m = std::max(s.mass, kMinMass);
            btVector3 inertia(0, 0, 0);
            if (b.compound->getNumChildShapes() > 0 && (c & PhysicsBody::FreezeRotation) != PhysicsBody::FreezeRotation)
                b.compound->calculateLocalInertia(m, inertia);
            const bool pinned = (c & PhysicsBody::FreezePosition) == PhysicsBody::FreezePosition;
            r.setMassProps(pinned ? 0 : m, inertia);
        }
        // Mass props mark a massless body static; a kinematic one must stay kinematic.
        int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (s.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r.setCollisionFlags(flags);
        r.updateInertiaTensor();
        r.setFlags(s.gravity ? r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(s.gravity && !s.kinematic ? world.getGravity() : btVector3(0, 0, 0));
        r.setLinearFactor(btVector3(c & PhysicsBody::FreezePositionX ? 0 : 1, c & PhysicsBody::FreezePositionY ? 0 : 1,
                                    c & PhysicsBody::FreezePositionZ ? 0 : 1));
        r.setAngularFactor(btVector3(c & PhysicsBody::FreezeRotationX ? 0 : 1, c & PhysicsBody::FreezeRotationY ? 0 : 1,
                                     c & PhysicsBody::FreezeRotationZ ? 0 : 1));
        r.setDamping(Damping(s.drag, stepLength), Damping(s.angularDrag, stepLength));
        // Bodies never sleep: a sleeping pair would stop being examined and look like an exit.
        r.forceActivationState(DISABLE_DEACTIVATION);
        float smallest = BT_LARGE_FLOAT;
        for (const ColliderEntry* p : b.parts) smallest = std::min(smallest, p->minHalf);
        if (b.parts.empty() || s.kinematic) {
            r.setCcdMotionThreshold(0);
        } else {
            r.setCcdMotionThreshold(smallest);
            r.setCcdSweptSphereRadius(smallest * 0.8f);
        }
        b.applied = s;
        b.settingsApplied = true;
    }

    void SyncBody(BodyEntry& b) {
        PhysicsBody& pb = *b.body;
        const BodySettings s = ReadSettings(pb);
        const int layer = pb.object().layer();
        const bool rebuild = b.partsDirty || !b.rigid;
        if (rebuild || !b.settingsApplied || !(s == b.applied) || layer != b.layer) RemoveFromWorld(b);
        if (rebuild) RebuildCompound(b);
        Transform& t = pb.transform();
        const uint64_t version = t.version();
        btRigidBody& r = *b.rigid;
        if (!b.inWorld) {
            Apply(b, s);
            b.layer = layer;
            const btTransform pose = WorldPose(t);
            r.setWorldTransform(pose);
            r.setInterpolationWorldTransform(pose);
            b.lastPose = pose;
            const int group = s.kinematic ? kKinematic : kDynamic;
            world.addRigidBody(&r, b.parts.empty() ? 0 : group, b.parts.empty() ? 0 : kEverything);
            b.inWorld = true;
        } else if (version != b.seenVersion) {
            // Moved by code: kinematic bodies carry what they touch, dynamic ones teleport.
            const btTransform pose = WorldPose(t);
            r.setWorldTransform(pose);
            if (!s.kinematic) r.setInterpolationWorldTransform(pose);
            b.lastPose = pose;
        }
        b.seenVersion = version;
        if (pb.velocityDirty_) {
            if (!s.kinematic) {
                r.setLinearVelocity(Bt(pb.velocity_) * r.getLinearFactor());
                r.setAngularVelocity(Bt(pb.angularVelocity_) * r.getAngularFactor());
            }
            pb.velocityDirty_ = false;
        }
    }

    void WriteBack() {
        for (auto& be : bodies) {
            BodyEntry& b = *be;
            if (!b.inWorld) continue;
            PhysicsBody& pb = *b.body;
            const btRigidBody& r = *b.rigid;
            pb.velocity_ = FromBt(r.getLinearVelocity());
            pb.angularVelocity_ = FromBt(r.getAngularVelocity());
            if (b.applied.kinematic) continue;
            const btTransform& w = r.getWorldTransform();
            Transform& t = pb.transform();
            if (!(w == b.lastPose)) {
                t.SetPosition(FromBt(w.getOrigin()));
                t.SetRotation(FromBt(w.getRotation()));
                b.lastPose = w;
            }
            b.seenVersion = t.version();
        }
    }

    // --- The step ---

    void UpdateMatrix(bool& refilter) {
        LayerMatrix m;
        m.fill(~0u);
        for (const PhysicsSettings* s : settings) {
            if (!s->isLive()) continue;
            for (const auto& pair : s->ignoredLayerPairs) {
                if (pair.size() != 2 || pair[0] < 0 || pair[0] > 31 || pair[1] < 0 || pair[1] > 31) continue;
                m[static_cast<size_t>(pair[0])] &= ~(1u << pair[1]);
                m[static_cast<size_t>(pair[1])] &= ~(1u << pair[0]);
            }
        }
        if (m != matrix) {
            matrix = m;
            refilter = true;
        }
    }

    void Refilter() {
        for (auto& e : colliders)
            if (e->placement == Placement::Standalone) TakeOut(*e);
        for (auto& b : bodies) RemoveFromWorld(*b);
    }

    void Sync() {
        bool refilter = false;
        UpdateMatrix(refilter);
        if (refilter) Refilter();
        for (auto& b : bodies) {
            if (b->activityDirty) {
                const bool live = b->body->isLive();
                if (live != b->live) ++epoch;
                b->live = live;
                b->activityDirty = false;
            }
            if (!b->live) RemoveFromWorld(*b);
        }
        for (auto& e : colliders) SyncCollider(*e);
        for (auto& b : bodies)
            if (b->live) SyncBody(*b);
        oldShapes.clear();
        oldTriangles.clear();
    }

    // A kept contact point only slides along its normal: one that a trigger entered by would
    // still claim an overlap after the trigger left through the far side. Triggers start every
    // step with fresh points.
    void ForgetTriggerPoints() {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
                btCollisionObject::CF_NO_CONTACT_RESPONSE)
                m->clearManifold();
        }
    }

    ColliderEntry* Resolve(const btCollisionObject* o, int index) const {
        auto* s = static_cast<SimObject*>(o->getUserPointer());
        if (!s) return nullptr;
        if (!s->isBody) return static_cast<ColliderEntry*>(s);
        const auto& parts = static_cast<BodyEntry*>(s)->parts;
        if (index >= 0 && static_cast<size_t>(index) < parts.size()) return parts[static_cast<size_t>(index)];
        return parts.size() == 1 ? parts[0] : nullptr;
    }

    void AddTouch(ColliderEntry* a, ColliderEntry* b, bool trigger) {
        if (!a || !b || a == b) return;
        Touch t;
        t.ka = KeyOf(a->collider->handleId());
        t.kb = KeyOf(b->collider->handleId());
        if (t.kb < t.ka) {
            std::swap(a, b);
            std::swap(t.ka, t.kb);
        }
        t.a = a->collider;
        t.b = b->collider;
        if (a->owner && &a->owner->body->object() != &a->collider->object()) t.bodyA = &a->owner->body->object();
        if (b->owner && &b->owner->body->object() != &b->collider->object()) t.bodyB = &b->owner->body->object();
        t.trigger = trigger;
        current.push_back(std::move(t));
    }

    void Collect() {
        current.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const btManifoldPoint& first = m->getContactPoint(0);
            ColliderEntry* a = Resolve(m->getBody0(), first.m_index0);
            ColliderEntry* b = Resolve(m->getBody1(), first.m_index1);
            if (!a || !b) continue;
            const bool trigger = a->trigger || b->trigger;
            if (trigger) {
                // Triggers count real overlap; solid pairs keep touching while the library keeps
                // their points, which stops a resting contact from flickering.
                bool overlap = false;
                for (int j = 0; j < points && !overlap; ++j) overlap = m->getContactPoint(j).getDistance() <= 0;
                if (!overlap) continue;
            }
            AddTouch(a, b, trigger);
        }
        // A fast small trigger may pass a thin collider between two steps: sweep it along its
        // path against the pairs its stretched broadphase box found.
        std::sort(current.begin(), current.end());
        discreteCount = current.size();
        const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            Sweep(o0, o1);
            Sweep(o1, o0);
        }
        std::sort(current.begin(), current.end());
        current.erase(std::unique(current.begin(), current.end(), [](const Touch& x, const Touch& y) { return x.SamePair(y); }),
                      current.end());
    }

    bool Knew(const ColliderEntry& a, const ColliderEntry& b) const {
        Touch key;
        key.ka = KeyOf(a.collider->handleId());
        key.kb = KeyOf(b.collider->handleId());
        if (key.kb < key.ka) std::swap(key.ka, key.kb);
        return std::binary_search(current.begin(), current.begin() + static_cast<std::ptrdiff_t>(discreteCount), key) ||
               std::binary_search(touching.begin(), touching.end(), key);
    }

    void Sweep(btCollisionObject* mover, btCollisionObject* other) {
        auto* s = static_cast<SimObject*>(mover->getUserPointer());
        if (!s || s->isBody || !static_cast<ColliderEntry*>(s)->sweep) return;
        auto& e = *static_cast<ColliderEntry*>(s);
        auto* os = static_cast<SimObject*>(other->getUserPointer());
        if (!os) return;
        // Touching now is found already, touching before is no news: only what lies between counts.
        if (!os->isBody && Knew(e, *static_cast<ColliderEntry*>(os))) return;
        // Most broadphase boxes of a diagonal move are far from its path: reject those cheaply.
        btVector3 centre;
        btScalar radius;
        e.shape->getBoundingSphere(centre, radius);
        const btBroadphaseProxy* p = other->getBroadphaseHandle();
        if (!SegmentNearBox(e.prevPose * centre, e.pose * centre, p->m_aabbMin, p->m_aabbMax, radius)) return;
        sweepHits.hits.clear();
        btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(e.shape.get()), e.prevPose, e.pose, other,
                                            other->getCollisionShape(), other->getWorldTransform(), sweepHits, 0);
        for (const auto& [obj, index] : sweepHits.hits) {
            ColliderEntry* hit = Resolve(obj, index);
            if (hit && (e.trigger || hit->trigger) && !Knew(e, *hit)) AddTouch(&e, hit, true);
        }
    }

    void Diff() {
        events.clear();
        size_t i = 0, j = 0;
        while (i < touching.size() || j < current.size()) {
            const bool takeOld = j == current.size() || (i < touching.size() && touching[i] < current[j]);
            const bool takeNew = i == touching.size() || (j < current.size() && current[j] < touching[i]);
            if (takeOld) {
                if (touching[i].trigger) events.push_back({EventKind::Exit, touching[i]});
                ++i;
            } else if (takeNew) {
                events.push_back({current[j].trigger ? EventKind::Enter : EventKind::Collision, current[j]});
                ++j;
            } else {
                const Touch& before = touching[i];
                const Touch& now = current[j];
                if (before.trigger && now.trigger)
                    events.push_back({EventKind::Stay, now});
                else if (before.trigger != now.trigger) {
                    if (before.trigger) events.push_back({EventKind::Exit, before});
                    events.push_back({now.trigger ? EventKind::Enter : EventKind::Collision, now});
                }
                ++i;
                ++j;
            }
        }
    }

    // Calls the live components of `target`; memory stays valid through the step, since
    // destruction waits for its end.
    void Notify(SceneObject* target, EventKind kind, const Ref<Collider>& self, const Ref<Collider>& other) {
        if (!target) return;
        receivers.clear();
        for (const auto& c : target->components()) receivers.emplace_back(c.get());
        for (const Ref<Component>& r : receivers) {
            Component* c = r.get();
            Collider* o = other.get();
            if (!self.get() || !o) return;
            if (!c || !c->isLive()) continue;
            switch (kind) {
                case EventKind::Enter: CallHook(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*o); }); break;
                case EventKind::Stay: CallHook(*c, "OnTriggerStay", [&] { c->OnTriggerStay(*o); }); break;
                case EventKind::Exit: CallHook(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*o); }); break;
                case EventKind::Collision: CallHook(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(*o); }); break;
            }
        }
    }

    void Deliver() {
        Diff();
        touching.swap(current);
        // Callbacks may create, destroy or disable anything: deliver from the collected list.
        // A contact goes to both sides once begun; contacts of a collider destroyed by an
        // earlier callback of the step are dropped.
        std::vector<Event> batch;
        batch.swap(events);
        for (const Event& ev : batch) {
            const Touch& t = ev.touch;
            if (Gone(t.a.get()) || Gone(t.b.get())) continue;
            Notify(&t.a->object(), ev.kind, t.a, t.b);
            Notify(t.bodyA.get(), ev.kind, t.a, t.b);
            Notify(&t.b->object(), ev.kind, t.b, t.a);
            Notify(t.bodyB.get(), ev.kind, t.b, t.a);
        }
        batch.clear();
        events.swap(batch);  // keeps its capacity for the next step
    }

    void DropTouches(const Collider& c) {
        const uint64_t k = KeyOf(c.handleId());
        touching.erase(std::remove_if(touching.begin(), touching.end(), [k](const Touch& t) { return t.ka == k || t.kb == k; }),
                       touching.end());
    }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& m = *impl_;
    m.stepLength = dt;
    m.Sync();
    m.ForgetTriggerPoints();
    if (dt > 0) m.world.stepSimulation(dt, 0);
    m.WriteBack();
    m.Collect();
    m.Deliver();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (impl_->matrix[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::Add(Collider& c) {
    if (impl_->colliderIndex.count(&c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    impl_->colliderIndex[&c] = e.get();
    impl_->colliders.push_back(std::move(e));
}

void PhysicsWorld::Remove(Collider& c) {
    Impl& m = *impl_;
    auto it = m.colliderIndex.find(&c);
    if (it == m.colliderIndex.end()) return;
    ColliderEntry* e = it->second;
    m.TakeOut(*e);
    if (e->shape) m.oldShapes.push_back(std::move(e->shape));
    if (e->triangles) m.oldTriangles.push_back(std::move(e->triangles));
    m.DropTouches(c);
    m.colliderIndex.erase(it);
    m.colliders.erase(std::find_if(m.colliders.begin(), m.colliders.end(), [e](const auto& p) { return p.get() == e; }));
}

void PhysicsWorld::ActivityChanged(Collider& c) {
    if (auto it = impl_->colliderIndex.find(&c); it != impl_->colliderIndex.end()) it->second->activityDirty = true;
}

void PhysicsWorld::Add(PhysicsBody& b) {
    if (impl_->bodyIndex.count(&b)) return;
    auto e = std::make_unique<BodyEntry>();
    e->body = &b;
    e->isBody = true;
    e->owner = e.get();
    impl_->bodyIndex[&b] = e.get();
    impl_->bodies.push_back(std::move(e));
}

void PhysicsWorld::Remove(PhysicsBody& b) {
    Impl& m = *impl_;
    auto it = m.bodyIndex.find(&b);
    if (it == m.bodyIndex.end()) return;
    BodyEntry* e = it->second;
    m.RemoveFromWorld(*e);
    // Its colliders become static (or join a body further up) at the next step.
    for (auto& c : m.colliders)
        if (c->owner == e) {
            m.TakeOut(*c);
            c->owner = nullptr;
        }
    if (e->compound) m.oldShapes.push_back(std::move(e->compound));
    if (e->live) ++m.epoch;
    m.bodyIndex.erase(it);
    m.bodies.erase(std::find_if(m.bodies.begin(), m.bodies.end(), [e](const auto& p) { return p.get() == e; }));
}

void PhysicsWorld::ActivityChanged(PhysicsBody& b) {
    if (auto it = impl_->bodyIndex.find(&b); it != impl_->bodyIndex.end()) it->second->activityDirty = true;
}

void PhysicsWorld::Add(PhysicsSettings& s) {
    if (std::find(impl_->settings.begin(), impl_->settings.end(), &s) == impl_->settings.end()) impl_->settings.push_back(&s);
}

void PhysicsWorld::Remove(PhysicsSettings& s) {
    auto& v = impl_->settings;
    v.erase(std::remove(v.begin(), v.end(), &s), v.end());
}
