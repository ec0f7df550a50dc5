#pragma once
// The scene's colliders, bodies and layer settings mirrored into the library's world. It carries
// Bullet.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/internal/PhysicsShapes.h"

class PhysicsBody;
class PhysicsSettings;

using LayerMatrix = std::array<uint32_t, 32>;

inline btTransform WorldPose(const Transform& t) { return btTransform(Bt(t.rotation()), Bt(t.position())); }

struct BodyEntry;

// What a library object's user pointer leads to, with what the broadphase filter asks of it.
struct SimObject {
    BodyEntry* owner = nullptr;  // the body these parts belong to; one body never touches itself
    int layer = 0;
    bool isBody = false;
    bool trigger = false;  // a trigger collider (a body never is one)
    bool dynamic = false;  // a body the solver moves
    unsigned hears = 0;    // contact hooks of the components its contacts go to
};

enum class Placement { None, Standalone, Part };

// A collider as the library sees it: its own object (static, or a trigger), or a part of its
// body's compound shape. What every step looks at comes first.
struct ColliderEntry : SimObject {
    Collider* collider = nullptr;
    uint32_t place = 0;  // in the mirror's list
    bool awake = false;  // to be looked at in the next step (see PhysicsMirror::Sync)
    bool dead = false;   // its collider is gone; freed at the next step
    bool makeupDirty = false;  // a component came to its object or its body's, or a layer changed
    const Transform* transform = nullptr;  // the collider's
    bool live = false;
    bool activityDirty = true;
    bool ownerDirty = true;  // a body above it came, went, or changed its activity
    bool hooksDirty = true;
    bool hadParent = false;
    bool sweep = false;     // moved further than its size this step: test the path, not the end
    bool sweptBox = false;  // its broadphase box spans last step's path
    // A trigger in motion is out of the broadphase: each step it looks for what it meets in
    // the broadphase's trees itself (see PhysicsMirror::MeetMovers), with the box the
    // broadphase would have been given and the number its entry there had.
    bool mover = false;
    uint32_t moverPlace = 0;
    int uid = 0;
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    Placement placement = Placement::None;
    bool settled = false;  // looked at in full, and not taken out of the world since
    uint64_t seenVersion = 0;
    // What its contacts' listeners were worked out from: the number of components on its object
    // and its body's (a component joining adds one; one leaving is told, see ComponentGone).
    size_t ownCount = 0, bodyCount = 0;
    Vec3 scale{1};
    ColliderShape shape;

    std::unique_ptr<btCollisionObject> object;  // when standalone
    int child = -1;                             // index in the owner's compound when a part
    btTransform relative = btTransform::getIdentity();
    btTransform pose = btTransform::getIdentity();
    btTransform prevPose = btTransform::getIdentity();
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
    uint32_t place = 0;  // in the mirror's list
    bool awake = false;  // to be looked at in the next step
    bool dead = false;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderEntry*> parts;
    std::vector<ColliderEntry*> owned;  // every collider it is the body of, parts and triggers
    bool partsDirty = true;
    bool live = false;
    bool activityDirty = true;
    bool inWorld = false;    // placed: up to date with its component
    bool simulated = false;  // in the library's world
    BodySettings applied;
    bool settingsApplied = false;
    uint64_t seenVersion = 0;  // transform version after our own write-back
    bool reshaped = false;     // a part moved within its compound this step
    int stillSteps = 0;        // kinematic: steps begun unmoved since placed or moved (kStepsToSleep: asleep)
    btTransform lastPose = btTransform::getIdentity();
};

// Whether anyone needs the library to examine a pair, decided once when the broadphase makes it
// (a change of what decides re-adds the object, so its pairs are made again):
// - a pair with a trigger pushes nothing: only a component on either side that hears trigger
//   contacts needs it;
// - a solid pair with a dynamic body is needed by the solver, heard or not;
// - a solid pair of kinematic and static colliders pushes nothing: only a component that hears
//   collision enter needs it (two static colliders never pair).
// Resting items piled up therefore cost nothing until something that listens comes near.
bool PairNeeded(const SimObject& a, const SimObject& b);

// Pairs are filtered once, when the broadphase makes them, by layers and by need; a change of
// layer or matrix re-adds the objects concerned so their pairs are made again.
class LayerFilter final : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const LayerMatrix& m) : matrix_(m) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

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

class PhysicsMirror;

// The library's world, which has the mirror's moving triggers meet what they touch once the
// broadphase has found its pairs and their contacts, where they stand then.
class MirrorWorld final : public btDiscreteDynamicsWorld {
public:
    MirrorWorld(PhysicsMirror& mirror, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), mirror_(mirror) {}
    void performDiscreteCollisionDetection() override;

private:
    PhysicsMirror& mirror_;
};

// A moving trigger and an object of the broadphase (or another mover) whose boxes meet.
struct MoverPair {
    ColliderEntry* mover;
    btCollisionObject* other;
};

// Reads the components at each step (Sync), lets the library advance, and writes bodies'
// motion back (WriteBack).
class PhysicsMirror final : public TransformFollower {
public:
    PhysicsMirror();
    ~PhysicsMirror();
    PhysicsMirror(const PhysicsMirror&) = delete;
    PhysicsMirror& operator=(const PhysicsMirror&) = delete;

    // Brings the world up to date with the components, for a step of `dt`.
    void Sync(float dt);
    void Advance(float dt);
    void WriteBack();

    // The collider a library object and its part index stand for, or null.
    ColliderEntry* Resolve(const btCollisionObject* o, int index) const;
    bool LayersCollide(int a, int b) const;

    void Add(Collider& c);
    void Remove(Collider& c);
    void ActivityChanged(Collider& c);
    void Add(PhysicsBody& b);
    void Remove(PhysicsBody& b);
    void ActivityChanged(PhysicsBody& b);
    void Add(PhysicsSettings& s);
    void Remove(PhysicsSettings& s);
    // A component is about to be destroyed: colliders it listened for look again.
    void ComponentGone(const Component& c);
    // A body's velocity was set by code.
    void VelocityChanged(PhysicsBody& b);
    // A component came to the object, or its layer changed.
    void ObjectChanged(SceneObject& o);
    // Live bodies the simulation moves, in the order of the list (they stay awake).
    std::vector<PhysicsBody*> SimulatedBodies() const;
    void TransformChanged(Transform& t) override;

    LayerMatrix matrix{};
    LayerFilter filter{matrix};
    bool moversLeaveBroadphase = true;  // see PhysicsWorld::KeepMovingTriggersInBroadphase
    btDefaultCollisionConfiguration config;
    ContactDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    MirrorWorld world{*this, &dispatcher, &broadphase, &solver, &config};

    // The moving triggers' pairs of the last step, and the contacts found in them, as the
    // broadphase's pairs and the dispatcher's manifolds are for everything else.
    void MeetMovers();
    void ForgetMovers();
    const std::vector<MoverPair>& moverPairs() const { return moverPairs_; }
    const std::vector<std::pair<ColliderEntry*, ColliderEntry*>>& moverTouches() const { return moverTouches_; }

private:
    BodyEntry* NearestBody(const SceneObject& o) const;
    static void SetOwner(ColliderEntry& e, BodyEntry* b);
    template <class F>
    void ForCollidersUnder(const SceneObject& o, F&& f);
    unsigned Hears(ColliderEntry& e) const;
    void AddStandalone(ColliderEntry& e);
    void BecomeMover(ColliderEntry& e);
    void Meet(ColliderEntry& mover, btCollisionObject* other, int otherUid);
    void TakeOut(ColliderEntry& e);
    void LeaveBroadphase(btCollisionObject& o);
    btTransform RelativePose(const ColliderEntry& e, const BodyEntry& b) const;
    void SyncCollider(ColliderEntry& e);
    void LookAt(ColliderEntry& e);
    void FindOwner(ColliderEntry& e, bool moved);
    void PlaceAsPart(ColliderEntry& e, bool moved);
    void PlaceStandalone(ColliderEntry& e, const Transform& t, bool moved);
    void MoveStandalone(ColliderEntry& e, const Transform& t);
    void RemoveFromWorld(BodyEntry& b);
    void RebuildCompound(BodyEntry& b);
    void Apply(BodyEntry& b, const BodySettings& s);
    void SyncBody(BodyEntry& b);
    void Rouse(BodyEntry& b);  // out of the library's sleep
    void UpdateMatrix(bool& refilter);
    void Wake(ColliderEntry& e);
    void WakeBody(BodyEntry& b);
    void HearMoves();
    void SyncColliders(bool all);
    void SyncBodies(bool all);
    bool StaysAwake(const BodyEntry& b) const;
    void ForgetDead();

    // Creation order, with holes where entries left (squeezed out once they are half); each
    // component keeps its entry's place as its system place.
    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    size_t colliderHoles_ = 0;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    size_t bodyHoles_ = 0;
    ColliderEntry* EntryOf(const Collider& c) const;
    BodyEntry* EntryOf(const PhysicsBody& b) const;
    std::vector<PhysicsSettings*> settings_;
    std::vector<ColliderEntry*> movers_;
    std::vector<MoverPair> moverPairs_;
    std::vector<std::pair<ColliderEntry*, ColliderEntry*>> moverTouches_;
    std::vector<const btBroadphaseProxy*> found_;
    btManifoldArray manifolds_;
    float stepLength_ = 0.02f;
    bool lookAtAll_ = false;  // the layer matrix changed: every collider is looked at in full
    uint64_t seenEdits_ = ~uint64_t{0};  // watched fields' and meshes' edits at the last step
    // What a step looks at when nothing changed everywhere: the entries something happened
    // to since the last step (moved, switched, listened to anew, set by code) and those still
    // settling (a swept box to shrink, a kinematic body to put to sleep, a dynamic one).
    std::vector<ColliderEntry*> awakeColliders_;
    std::vector<BodyEntry*> awakeBodies_;
    std::vector<Ref<Transform>> moved_;
    std::vector<BodyEntry*> stepBodies_;  // looked at in this step, written back after it
    std::vector<std::unique_ptr<ColliderEntry>> dead_;
    std::vector<std::unique_ptr<BodyEntry>> deadBodies_;
    RetiredShapes retired_;
};
