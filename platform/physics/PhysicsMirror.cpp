#include "platform/physics/internal/PhysicsMirror.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/internal/PhysicsSettings.h"

namespace {

// Broadphase groups. Every object gets an explicit group and mask: the library's defaults keep
// static and kinematic objects apart, which would hide triggers from them.
constexpr int kDynamic = 1;
constexpr int kKinematic = 2;
constexpr int kStatic = 4;
constexpr int kTrigger = 8;
constexpr int kEverything = kDynamic | kKinematic | kStatic | kTrigger;

constexpr float kMinMass = 1e-4f;

// Unmoved steps before a kinematic body sleeps: at least 2, so that the library has brought its
// velocity to zero; more, so that a unit that stops only briefly does not leave the
// broadphase's moving set and come back.
constexpr int kStepsToSleep = 30;

// Per-step damping factor that matches "shrinks by 1 / (1 + drag * dt)" at the fixed step.
float Damping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

BodySettings ReadSettings(const PhysicsBody& b) {
    return {b.mass, b.useGravity, b.isKinematic, b.constraints, b.drag, b.angularDrag};
}

}  // namespace

bool PairNeeded(const SimObject& a, const SimObject& b) {
    if (a.trigger || b.trigger) return (a.hears | b.hears) & contact::kTriggerHooks;
    if (a.dynamic || b.dynamic) return true;
    return (a.hears | b.hears) & contact::kCollisionHooks;
}

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* sa = static_cast<const SimObject*>(static_cast<const btCollisionObject*>(a->m_clientObject)->getUserPointer());
    const auto* sb = static_cast<const SimObject*>(static_cast<const btCollisionObject*>(b->m_clientObject)->getUserPointer());
    if (!sa || !sb) return false;
    if (sa->owner && sa->owner == sb->owner) return false;
    return ((matrix_[static_cast<size_t>(sa->layer)] >> sb->layer) & 1u) && PairNeeded(*sa, *sb);
}


PhysicsMirror::PhysicsMirror() {
    matrix.fill(~0u);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);  // static objects are refreshed when code moves them
    // Pairs and contacts are solved in the order of the objects' numbers, not of the order the
    // broadphase happened to find them in: what comes and goes elsewhere (a bullet, a body
    // falling asleep) leaves the solution of a resting pile or a pushing character as it was.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
}

PhysicsMirror::~PhysicsMirror() {
    for (auto& e : colliders_)
        if (e && e->placement == Placement::Standalone) LeaveBroadphase(*e->object);
    for (auto& b : bodies_)
        if (b && b->simulated) world.removeRigidBody(b->rigid.get());
}

bool PhysicsMirror::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (matrix[static_cast<size_t>(a)] >> b) & 1u;
}

ColliderEntry* PhysicsMirror::Resolve(const btCollisionObject* o, int index) const {
    auto* s = static_cast<SimObject*>(o->getUserPointer());
    if (!s) return nullptr;
    if (!s->isBody) return static_cast<ColliderEntry*>(s);
    const auto& parts = static_cast<BodyEntry*>(s)->parts;
    if (index >= 0 && static_cast<size_t>(index) < parts.size()) return parts[static_cast<size_t>(index)];
    return parts.size() == 1 ? parts[0] : nullptr;
}

// --- Placement of colliders ---

ColliderEntry* PhysicsMirror::EntryOf(const Collider& c) const {
    const uint32_t p = c.systemPlace();
    return p < colliders_.size() && colliders_[p] && colliders_[p]->collider == &c ? colliders_[p].get() : nullptr;
}

BodyEntry* PhysicsMirror::EntryOf(const PhysicsBody& b) const {
    const uint32_t p = b.systemPlace();
    return p < bodies_.size() && bodies_[p] && bodies_[p]->body == &b ? bodies_[p].get() : nullptr;
}

BodyEntry* PhysicsMirror::NearestBody(const SceneObject& o) const {
    for (const SceneObject* x = &o; x;) {
        if (PhysicsBody* b = x->Get<PhysicsBody>()) {
            BodyEntry* e = EntryOf(*b);
            if (e && e->live) return e;
        }
        const Transform* p = x->transform().parent();
        x = p ? &p->object() : nullptr;
    }
    return nullptr;
}

template <class F>
void PhysicsMirror::ForCollidersUnder(const SceneObject& o, F&& f) {
    for (const auto& c : o.components())
        if (auto* collider = dynamic_cast<Collider*>(c.get()))
            if (ColliderEntry* e = EntryOf(*collider)) f(*e);
    for (const Transform* child : o.transform().children()) ForCollidersUnder(child->object(), f);
}

namespace {
unsigned HooksOn(const SceneObject& o) {
    unsigned h = 0;
    for (const auto& c : o.components()) h |= c->contactHooks();
    return h;
}
}  // namespace

// Contacts go to the collider's object, and to its body's object when that is another.
unsigned PhysicsMirror::Hears(ColliderEntry& e) const {
    const SceneObject& own = e.collider->object();
    const SceneObject* body = e.owner && &e.owner->body->object() != &own ? &e.owner->body->object() : nullptr;
    const size_t bodyCount = body ? body->components().size() : 0;
    if (e.hooksDirty || own.components().size() != e.ownCount || bodyCount != e.bodyCount) {
        e.hears = HooksOn(own) | (body ? HooksOn(*body) : 0);
        e.ownCount = own.components().size();
        e.bodyCount = bodyCount;
        e.hooksDirty = false;
    }
    return e.hears;
}

void PhysicsMirror::ComponentGone(const Component& c) {
    if (c.contactHooks() == 0 || !c.attached()) return;
    ForCollidersUnder(c.object(), [this](ColliderEntry& e) {
        e.hooksDirty = true;
        Wake(e);
    });
}

void PhysicsMirror::SetOwner(ColliderEntry& e, BodyEntry* b) {
    if (e.owner) std::erase(e.owner->owned, &e);
    e.owner = b;
    if (b) b->owned.push_back(&e);
}

void PhysicsMirror::AddStandalone(ColliderEntry& e) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.shape.get());
    e.object->setUserPointer(static_cast<SimObject*>(&e));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    // Not updated by the library each step; moved and refreshed here when code moves it.
    e.object->forceActivationState(ISLAND_SLEEPING);
    e.object->setWorldTransform(e.pose);
    const int group = e.trigger ? kTrigger : kStatic;
    const int mask = e.trigger ? kEverything : kDynamic | kKinematic | kTrigger;
    // In the broadphase only: pairs, contacts and sweeps all start there, and the world's own
    // loops over its objects (boxes, islands, activation) then pass over resting colliders.
    btVector3 lo, hi;
    e.shape.shape->getAabb(e.pose, lo, hi);
    e.object->setBroadphaseHandle(broadphase.createProxy(lo, hi, e.shape.shape->getShapeType(), e.object.get(), group,
                                                         mask, &dispatcher));
    e.uid = e.object->getBroadphaseHandle()->m_uniqueId;
    e.placement = Placement::Standalone;
}

void PhysicsMirror::BecomeMover(ColliderEntry& e) {
    // Each of its moves would search the broadphase's trees, reshape them and make and drop
    // pairs with every box it passes, of its own kind too: out of them, it searches once a
    // step and meets only what it may touch.
    LeaveBroadphase(*e.object);
    e.mover = true;
    e.moverPlace = static_cast<uint32_t>(movers_.size());
    movers_.push_back(&e);
}

void PhysicsMirror::LeaveBroadphase(btCollisionObject& o) {
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o.setBroadphaseHandle(nullptr);
    }
}

void PhysicsMirror::TakeOut(ColliderEntry& e) {
    e.settled = false;
    if (e.mover) {
        movers_[e.moverPlace] = movers_.back();
        movers_[e.moverPlace]->moverPlace = e.moverPlace;
        movers_.pop_back();
        e.mover = false;
    }
    if (e.placement == Placement::Standalone) {
        LeaveBroadphase(*e.object);
        e.object.reset();
    } else if (e.placement == Placement::Part) {
        auto& parts = e.owner->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), &e), parts.end());
        e.owner->partsDirty = true;
        WakeBody(*e.owner);
        e.child = -1;
    }
    e.placement = Placement::None;
}

btTransform PhysicsMirror::RelativePose(const ColliderEntry& e, const BodyEntry& b) const {
    if (&e.collider->object() == &b.body->object()) return e.shape.offset;
    return WorldPose(b.body->transform()).inverse() * WorldPose(e.collider->transform()) * e.shape.offset;
}

void PhysicsMirror::SyncCollider(ColliderEntry& e) {
    // Most colliders rest: with no layer changed and no component come anywhere, one whose
    // transform, kind and shape fields are as last seen has nothing to do, and its object (and
    // its body's) need not be looked at.
    if (!lookAtAll_ && e.settled && !e.makeupDirty && !e.activityDirty && !e.ownerDirty && !e.hooksDirty && !e.sweptBox &&
        e.transform->version() == e.seenVersion && e.collider->isTrigger == e.trigger &&
        (!e.live || (e.shape.built && e.shape.key.Describes(*e.collider, e.scale, e.owner || e.trigger)))) {
        e.sweep = false;
        return;
    }
    LookAt(e);
    e.settled = true;
}

void PhysicsMirror::LookAt(ColliderEntry& e) {
    e.sweep = false;
    e.makeupDirty = false;
    Collider& c = *e.collider;
    if (e.activityDirty) {
        e.live = c.isLive();
        e.activityDirty = false;
    }
    if (!e.live) {
        TakeOut(e);
        return;
    }
    // A trigger on a layer that touches no layer could never pair: keeping it out of the
    // broadphase spares every move of it a search of the tree (a unit's wide sensing sphere,
    // say). It is looked at afresh once it may touch something.
    const int layer = c.object().layer();
    if (c.isTrigger && matrix[static_cast<size_t>(layer)] == 0) {
        TakeOut(e);
        e.ownerDirty = true;
        return;
    }
    Transform& t = c.transform();
    const uint64_t version = t.version();
    const bool moved = version != e.seenVersion;
    if (moved) e.scale = glm::abs(t.lossyScale());

    FindOwner(e, moved);
    const bool asPart = e.owner && !e.trigger;

    const bool convex = asPart || e.trigger;
    if (!e.shape.built || !e.shape.key.Describes(c, e.scale, convex)) {
        TakeOut(e);
        e.shape.Build(ShapeKeyOf(c, e.scale, convex), c, retired_);
    }
    e.seenVersion = version;
    if (!e.shape.shape) return;

    const unsigned heard = e.hears;
    if (Hears(e) != heard || layer != e.layer) {
        e.layer = layer;
        if (e.placement == Placement::Standalone) TakeOut(e);  // its pairs are made again
    }

    if (asPart) return PlaceAsPart(e, moved);
    if (matrix[static_cast<size_t>(layer)] == 0) return TakeOut(e);  // as for triggers above
    PlaceStandalone(e, t, moved);
}

// Which body a collider belongs to changes only when bodies above it come, go or change their
// activity, or when the hierarchy moves.
void PhysicsMirror::FindOwner(ColliderEntry& e, bool moved) {
    Collider& c = *e.collider;
    const Transform& t = c.transform();
    if (e.ownerDirty || (moved && (e.hadParent || t.parent())) || c.isTrigger != e.trigger ||
        e.placement == Placement::None) {
        BodyEntry* b = NearestBody(c.object());
        if (b != e.owner || c.isTrigger != e.trigger) {
            TakeOut(e);
            SetOwner(e, b);
            e.trigger = c.isTrigger;
            e.hooksDirty = true;
        }
        e.ownerDirty = false;
        e.hadParent = t.parent() != nullptr;
    }
}

void PhysicsMirror::PlaceAsPart(ColliderEntry& e, bool moved) {
    if (e.placement == Placement::None) {
        e.owner->parts.push_back(&e);
        e.owner->partsDirty = true;
        WakeBody(*e.owner);
        e.placement = Placement::Part;
        e.relative = RelativePose(e, *e.owner);
    } else if (moved) {
        const btTransform rel = RelativePose(e, *e.owner);
        if (!(rel == e.relative)) {
            e.relative = rel;
            if (!e.owner->partsDirty) {
                e.owner->compound->updateChildTransform(e.child, rel, true);
                e.owner->reshaped = true;
                WakeBody(*e.owner);
            }
        }
    }
}

void PhysicsMirror::PlaceStandalone(ColliderEntry& e, const Transform& t, bool moved) {
    if (e.placement == Placement::None) {
        e.pose = WorldPose(t) * e.shape.offset;
        AddStandalone(e);
    } else if (moved) {
        MoveStandalone(e, t);
    } else if (e.sweptBox) {
        // Back to its own size once it stops.
        if (e.mover) {
            e.shape.shape->getAabb(e.pose, e.boxMin, e.boxMax);
            const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
            e.boxMin -= margin;
            e.boxMax += margin;
        } else {
            world.updateSingleAabb(e.object.get());
        }
        e.sweptBox = false;
    }
}

void PhysicsMirror::MoveStandalone(ColliderEntry& e, const Transform& t) {
    e.prevPose = e.pose;
    e.pose = WorldPose(t) * e.shape.offset;
    e.object->setWorldTransform(e.pose);
    // Moving less than its own smallest size, successive places overlap and nothing across its
    // path can slip between them.
    const btCollisionShape& shape = *e.shape.shape;
    e.sweep = shape.isConvex() && (e.pose.getOrigin() - e.prevPose.getOrigin()).length() > 2 * e.shape.minHalf;
    if (e.trigger && shape.isConvex() && !e.mover && moversLeaveBroadphase) BecomeMover(e);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 lo, hi;
    shape.getAabb(e.pose, lo, hi);
    if (e.sweep) {
        // The box spans the whole move, so pairs along the way are found with everything
        // else; the contact pass sweeps the shape against just those.
        btVector3 lo2, hi2;
        shape.getAabb(e.prevPose, lo2, hi2);
        lo.setMin(lo2);
        hi.setMax(hi2);
    }
    if (e.mover) {
        e.boxMin = lo - margin;
        e.boxMax = hi + margin;
    } else if (e.sweep) {
        broadphase.setAabb(e.object->getBroadphaseHandle(), lo - margin, hi + margin, &dispatcher);
    } else {
        world.updateSingleAabb(e.object.get());
    }
    e.sweptBox = e.sweep;
}

// --- Bodies ---

void PhysicsMirror::RemoveFromWorld(BodyEntry& b) {
    if (b.simulated) world.removeRigidBody(b.rigid.get());
    b.inWorld = b.simulated = false;
}

void PhysicsMirror::RebuildCompound(BodyEntry& b) {
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
    for (size_t i = 0; i < b.parts.size(); ++i) {
        ColliderEntry* p = b.parts[i];
        p->child = static_cast<int>(i);
        p->relative = RelativePose(*p, b);
        compound->addChildShape(p->relative, p->shape.shape.get());
    }
    if (b.compound) retired_.shapes.push_back(std::move(b.compound));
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

void PhysicsMirror::Apply(BodyEntry& b, const BodySettings& s) {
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
    r.setDamping(Damping(s.drag, stepLength_), Damping(s.angularDrag, stepLength_));
    // Dynamic bodies never sleep: a sleeping pair would stop being examined and look like an
    // exit. Kinematic ones are put to sleep here once at rest (see SyncBody).
    r.forceActivationState(DISABLE_DEACTIVATION);
    float smallest = BT_LARGE_FLOAT;
    for (const ColliderEntry* p : b.parts) smallest = std::min(smallest, p->shape.minHalf);
    if (b.parts.empty() || s.kinematic) {
        r.setCcdMotionThreshold(0);
    } else {
        r.setCcdMotionThreshold(smallest);
        r.setCcdSweptSphereRadius(smallest * 0.8f);
    }
    b.applied = s;
    b.settingsApplied = true;
}

void PhysicsMirror::SyncBody(BodyEntry& b) {
    PhysicsBody& pb = *b.body;
    const BodySettings s = ReadSettings(pb);
    const int layer = pb.object().layer();
    unsigned hears = 0;
    for (const ColliderEntry* p : b.parts) hears |= p->hears;
    const bool rebuild = b.partsDirty || !b.rigid;
    if (rebuild || !b.settingsApplied || !(s == b.applied) || layer != b.layer || hears != b.hears) RemoveFromWorld(b);
    if (rebuild) RebuildCompound(b);
    Transform& t = pb.transform();
    const uint64_t version = t.version();
    btRigidBody& r = *b.rigid;
    bool stirred = !b.inWorld;  // placed or moved by code
    if (!b.inWorld) {
        Apply(b, s);
        b.layer = layer;
        b.hears = hears;
        b.dynamic = !s.kinematic;
        const btTransform pose = WorldPose(t);
        r.setWorldTransform(pose);
        r.setInterpolationWorldTransform(pose);
        b.lastPose = pose;
        // A kinematic body without colliders of its own has nothing to touch or push: it stays
        // out of the library's world, which spares its broadphase box a search every step.
        b.simulated = !(s.kinematic && b.parts.empty());
        if (b.simulated) {
            const int group = s.kinematic ? kKinematic : kDynamic;
            world.addRigidBody(&r, b.parts.empty() ? 0 : group, b.parts.empty() ? 0 : kEverything);
        }
        b.inWorld = true;
    } else if (version != b.seenVersion) {
        // Moved by code: kinematic bodies carry what they touch, dynamic ones teleport.
        const btTransform pose = WorldPose(t);
        r.setWorldTransform(pose);
        if (!s.kinematic) r.setInterpolationWorldTransform(pose);
        b.lastPose = pose;
        stirred = true;
    }
    // A kinematic body left where it was has had its velocity brought to zero and its box
    // brought up to date by the library: asleep, the library leaves it alone (its pairs are
    // still examined, see ContactDispatcher) until it is moved or reshaped.
    // (One out of the library's world is only counted: its velocity is ours to work out.)
    if (s.kinematic) {
        if (stirred || b.reshaped)
            Rouse(b);
        else if (stepLength_ > 0 && b.stillSteps < kStepsToSleep && ++b.stillSteps == kStepsToSleep && b.simulated)
            r.forceActivationState(ISLAND_SLEEPING);
    }
    b.reshaped = false;
    b.seenVersion = version;
    if (pb.velocityDirty_) {
        if (!s.kinematic) {
            r.setLinearVelocity(Bt(pb.velocity_) * r.getLinearFactor());
            r.setAngularVelocity(Bt(pb.angularVelocity_) * r.getAngularFactor());
        }
        pb.velocityDirty_ = false;
    }
}

void PhysicsMirror::Rouse(BodyEntry& b) {
    if (b.stillSteps == kStepsToSleep && b.simulated) b.rigid->forceActivationState(DISABLE_DEACTIVATION);
    b.stillSteps = 0;
}

void PhysicsMirror::Advance(float dt) {
    world.stepSimulation(dt, 0);
    // What the world does for its kinematic bodies: their velocity is their move by code. One
    // left still for a step has it at zero, and keeps it so until moved.
    for (BodyEntry* b : stepBodies_)
        if (b->inWorld && !b->simulated) b->rigid->saveKinematicState(dt);
}

void PhysicsMirror::WriteBack() {
    for (BodyEntry* be : stepBodies_) {
        if (!be->inWorld) continue;
        BodyEntry& b = *be;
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
    // Those still settling stay awake for the next step; the rest wait for something to happen.
    for (BodyEntry* b : stepBodies_)
        if (StaysAwake(*b)) WakeBody(*b);
    stepBodies_.clear();
}

bool PhysicsMirror::StaysAwake(const BodyEntry& b) const {
    if (!b.live) return false;  // until its activity changes
    if (!b.inWorld || !b.applied.kinematic) return true;  // simulated and written back every step
    return b.stillSteps < kStepsToSleep;  // still counting its steps at rest
}

namespace {
// Squeezes the holes out of an entry list once they are half of it, keeping the order.
template <class E>
void Squeeze(std::vector<std::unique_ptr<E>>& list, size_t& holes) {
    if (holes < 16 || holes * 2 < list.size()) return;
    std::erase_if(list, [](const std::unique_ptr<E>& e) { return !e; });
    for (size_t i = 0; i < list.size(); ++i) {
        list[i]->place = static_cast<uint32_t>(i);
        if constexpr (std::is_same_v<E, ColliderEntry>)
            list[i]->collider->systemPlace() = static_cast<uint32_t>(i);
        else
            list[i]->body->systemPlace() = static_cast<uint32_t>(i);
    }
    holes = 0;
}
}  // namespace

// --- Moving triggers ---

void MirrorWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    mirror_.MeetMovers();
}

void PhysicsMirror::ForgetMovers() {
    moverPairs_.clear();
    moverTouches_.clear();
}

// What the broadphase would have done for a mover: every box of its trees the mover's box
// meets, filtered as a new pair is, then the pair's contacts as the dispatcher finds them, the
// objects in the order of their broadphase numbers. Movers meet each other only when their
// layers touch.
void PhysicsMirror::MeetMovers() {
    ForgetMovers();
    struct Finder final : btBroadphaseAabbCallback {
        std::vector<const btBroadphaseProxy*>* found;
        bool process(const btBroadphaseProxy* p) override {
            found->push_back(p);
            return true;
        }
    } finder;
    finder.found = &found_;
    for (ColliderEntry* m : movers_) {
        btBroadphaseProxy me(m->boxMin, m->boxMax, m->object.get(), kTrigger, kEverything);
        me.m_uniqueId = m->uid;
        found_.clear();
        broadphase.aabbTest(m->boxMin, m->boxMax, finder);
        for (const btBroadphaseProxy* p : found_) {
            auto* other = static_cast<btCollisionObject*>(p->m_clientObject);
            if (!filter.needBroadphaseCollision(&me, const_cast<btBroadphaseProxy*>(p)) ||
                !dispatcher.needsCollision(m->object.get(), other))
                continue;
            moverPairs_.push_back({m, other});
            Meet(*m, other, p->m_uniqueId);
        }
    }
    // Movers of layers that touch each other, by their boxes.
    uint32_t layers = 0;
    for (const ColliderEntry* m : movers_) layers |= 1u << m->layer;
    bool any = false;
    for (int l = 0; l < 32 && !any; ++l) any = (layers >> l & 1u) && (matrix[static_cast<size_t>(l)] & layers);
    if (!any) return;
    for (size_t i = 0; i < movers_.size(); ++i)
        for (size_t j = i + 1; j < movers_.size(); ++j) {
            ColliderEntry* a = movers_[i];
            ColliderEntry* b = movers_[j];
            if (!TestAabbAgainstAabb2(a->boxMin, a->boxMax, b->boxMin, b->boxMax)) continue;
            btBroadphaseProxy pa(a->boxMin, a->boxMax, a->object.get(), kTrigger, kEverything);
            btBroadphaseProxy pb(b->boxMin, b->boxMax, b->object.get(), kTrigger, kEverything);
            if (!filter.needBroadphaseCollision(&pa, &pb) || !dispatcher.needsCollision(a->object.get(), b->object.get()))
                continue;
            moverPairs_.push_back({a, b->object.get()});
            Meet(*a, b->object.get(), b->uid);
        }
}

void PhysicsMirror::Meet(ColliderEntry& mover, btCollisionObject* other, int otherUid) {
    btCollisionObject* o0 = mover.uid < otherUid ? mover.object.get() : other;
    btCollisionObject* o1 = o0 == other ? mover.object.get() : other;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!algorithm) return;
    btManifoldResult result(&w0, &w1);
    algorithm->processCollision(&w0, &w1, world.getDispatchInfo(), &result);
    manifolds_.resize(0);
    algorithm->getAllContactManifolds(manifolds_);
    for (int i = 0; i < manifolds_.size(); ++i) {
        const btPersistentManifold* m = manifolds_[i];
        const int points = m->getNumContacts();
        if (points == 0) continue;
        bool overlap = false;
        for (int j = 0; j < points && !overlap; ++j) overlap = m->getContactPoint(j).getDistance() <= 0;
        if (!overlap) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderEntry* a = Resolve(m->getBody0(), first.m_index0);
        ColliderEntry* b = Resolve(m->getBody1(), first.m_index1);
        if (a && b) moverTouches_.emplace_back(a, b);
    }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
}

// --- The step ---

void PhysicsMirror::UpdateMatrix(bool& refilter) {
    LayerMatrix m;
    m.fill(~0u);
    for (const PhysicsSettings* s : settings_) {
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

void PhysicsMirror::Wake(ColliderEntry& e) {
    if (e.awake || e.dead) return;
    e.awake = true;
    awakeColliders_.push_back(&e);
}

void PhysicsMirror::WakeBody(BodyEntry& b) {
    if (b.awake || b.dead) return;
    b.awake = true;
    awakeBodies_.push_back(&b);
}

void PhysicsMirror::TransformChanged(Transform& t) { moved_.emplace_back(&t); }

void PhysicsMirror::ObjectChanged(SceneObject& o) {
    // Its colliders' listeners or layer, and a body's (its parts hear for it).
    const auto touch = [this](ColliderEntry& e) {
        e.makeupDirty = true;
        Wake(e);
    };
    for (const auto& c : o.components()) {
        const uint32_t p = c->systemPlace();
        if (p < colliders_.size() && colliders_[p] && colliders_[p]->collider == c.get()) touch(*colliders_[p]);
        if (p < bodies_.size() && bodies_[p] && bodies_[p]->body == c.get()) {
            WakeBody(*bodies_[p]);
            for (ColliderEntry* e : bodies_[p]->owned) touch(*e);
        }
    }
}

std::vector<PhysicsBody*> PhysicsMirror::SimulatedBodies() const {
    std::vector<const BodyEntry*> moving;
    for (const BodyEntry* b : awakeBodies_)
        if (b->live && b->inWorld && !b->applied.kinematic) moving.push_back(b);
    std::sort(moving.begin(), moving.end(), [](const BodyEntry* a, const BodyEntry* b) { return a->place < b->place; });
    std::vector<PhysicsBody*> out;
    for (const BodyEntry* b : moving) out.push_back(b->body);
    return out;
}

void PhysicsMirror::VelocityChanged(PhysicsBody& b) {
    if (BodyEntry* e = EntryOf(b)) WakeBody(*e);
}

// The entries on the objects of transforms that moved since the last step.
void PhysicsMirror::HearMoves() {
    for (const Ref<Transform>& r : moved_) {
        Transform* t = r.get();
        if (!t) continue;
        t->Heard();
        for (const auto& c : t->object().components()) {
            const uint32_t p = c->systemPlace();
            if (p < colliders_.size() && colliders_[p] && colliders_[p]->collider == c.get()) Wake(*colliders_[p]);
            if (p < bodies_.size() && bodies_[p] && bodies_[p]->body == c.get()) WakeBody(*bodies_[p]);
        }
    }
    moved_.clear();
}

void PhysicsMirror::ForgetDead() {
    if (dead_.empty() && deadBodies_.empty()) return;
    std::erase_if(awakeColliders_, [](const ColliderEntry* e) { return e->dead; });
    std::erase_if(awakeBodies_, [](const BodyEntry* b) { return b->dead; });
    dead_.clear();
    deadBodies_.clear();
    Squeeze(colliders_, colliderHoles_);
    Squeeze(bodies_, bodyHoles_);
}

void PhysicsMirror::SyncColliders(bool all) {
    if (all) {
        // Most colliders rest and cost the fetch of their entry, transform and collider:
        // fetching those of the colliders a few places ahead overlaps the waits.
        const size_t n = colliders_.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + 8 < n)
                if (const char* ahead = reinterpret_cast<const char*>(colliders_[i + 8].get())) {
                    __builtin_prefetch(ahead);
                    __builtin_prefetch(ahead + 64);
                    __builtin_prefetch(ahead + 128);
                }
            if (i + 4 < n)
                if (const ColliderEntry* near = colliders_[i + 4].get()) {
                    __builtin_prefetch(near->collider);
                    __builtin_prefetch(reinterpret_cast<const char*>(near->collider) + 64);
                    __builtin_prefetch(near->transform->versionAddress());
                }
            if (ColliderEntry* e = colliders_[i].get()) SyncCollider(*e);
        }
        for (ColliderEntry* e : awakeColliders_) e->awake = false;
        awakeColliders_.clear();
        for (auto& e : colliders_)
            if (e && (e->sweptBox || !e->settled)) Wake(*e);
        return;
    }
    // In the order of the list, as a look at all of them goes.
    std::vector<ColliderEntry*> batch;
    batch.swap(awakeColliders_);
    std::sort(batch.begin(), batch.end(), [](const ColliderEntry* a, const ColliderEntry* b) { return a->place < b->place; });
    for (ColliderEntry* e : batch) e->awake = false;
    for (ColliderEntry* e : batch) SyncCollider(*e);
    for (ColliderEntry* e : batch)
        if (e->sweptBox || !e->settled) Wake(*e);
}

void PhysicsMirror::Sync(float dt) {
    stepLength_ = dt;
    ForgetDead();
    HearMoves();
    bool refilter = false;
    UpdateMatrix(refilter);
    lookAtAll_ = refilter;
    // With no layer, component, shape or setting changed anywhere, only the entries something
    // happened to (or still settling) can have anything to do: the others would find what
    // they found at the last step.
    const uint64_t edits = watched::Edits::count + Mesh::edits;
    const bool all = refilter || edits != seenEdits_;
    seenEdits_ = edits;
    if (refilter) {
        for (auto& e : colliders_)
            if (e && e->placement == Placement::Standalone) TakeOut(*e);
        for (auto& b : bodies_)
            if (b) RemoveFromWorld(*b);
    }
    std::vector<BodyEntry*> bodies;
    if (all) {
        for (auto& b : bodies_)
            if (b) bodies.push_back(b.get());
    } else {
        bodies = awakeBodies_;
        std::sort(bodies.begin(), bodies.end(), [](const BodyEntry* a, const BodyEntry* b) { return a->place < b->place; });
    }
    for (BodyEntry* b : bodies) {
        if (b->activityDirty) {
            const bool live = b->body->isLive();
            if (live != b->live)
                ForCollidersUnder(b->body->object(), [this](ColliderEntry& e) {
                    e.ownerDirty = true;
                    Wake(e);
                });
            b->live = live;
            b->activityDirty = false;
        }
        if (!b->live) RemoveFromWorld(*b);
    }
    SyncColliders(all);
    // Bodies the colliders' look woke (a part came, went or moved) are looked at too.
    if (all) {
        stepBodies_ = bodies;
    } else {
        stepBodies_ = awakeBodies_;
        std::sort(stepBodies_.begin(), stepBodies_.end(), [](const BodyEntry* a, const BodyEntry* b) { return a->place < b->place; });
    }
    for (BodyEntry* b : awakeBodies_) b->awake = false;
    awakeBodies_.clear();
    for (BodyEntry* b : stepBodies_)
        if (b->live) SyncBody(*b);
    retired_.Clear();
}

// --- Membership ---


void PhysicsMirror::Add(Collider& c) {
    if (EntryOf(c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->transform = &c.transform();
    e->place = static_cast<uint32_t>(colliders_.size());
    c.systemPlace() = e->place;
    c.transform().Follow(this);
    Wake(*e);
    colliders_.push_back(std::move(e));
}

void PhysicsMirror::Remove(Collider& c) {
    ColliderEntry* e = EntryOf(c);
    if (!e) return;
    TakeOut(*e);
    SetOwner(*e, nullptr);
    e->shape.Retire(retired_);
    c.systemPlace() = ~0u;
    // Kept until the next step, which drops it from the entries to look at.
    e->dead = true;
    dead_.push_back(std::move(colliders_[e->place]));
    ++colliderHoles_;
}

void PhysicsMirror::ActivityChanged(Collider& c) {
    if (ColliderEntry* e = EntryOf(c)) {
        e->activityDirty = true;
        Wake(*e);
    }
}

void PhysicsMirror::Add(PhysicsBody& b) {
    if (EntryOf(b)) return;
    auto e = std::make_unique<BodyEntry>();
    e->body = &b;
    e->isBody = true;
    e->owner = e.get();
    e->place = static_cast<uint32_t>(bodies_.size());
    b.systemPlace() = e->place;
    b.transform().Follow(this);
    WakeBody(*e);
    bodies_.push_back(std::move(e));
}

void PhysicsMirror::Remove(PhysicsBody& b) {
    BodyEntry* e = EntryOf(b);
    if (!e) return;
    RemoveFromWorld(*e);
    // Its colliders become static (or join a body further up) at the next step.
    for (ColliderEntry* c : std::vector<ColliderEntry*>(e->owned)) {
        TakeOut(*c);
        SetOwner(*c, nullptr);
        Wake(*c);
    }
    if (e->compound) retired_.shapes.push_back(std::move(e->compound));
    b.systemPlace() = ~0u;
    e->dead = true;
    std::erase(stepBodies_, e);
    deadBodies_.push_back(std::move(bodies_[e->place]));
    ++bodyHoles_;
}

void PhysicsMirror::ActivityChanged(PhysicsBody& b) {
    if (BodyEntry* e = EntryOf(b)) {
        e->activityDirty = true;
        WakeBody(*e);
    }
}

void PhysicsMirror::Add(PhysicsSettings& s) {
    if (std::find(settings_.begin(), settings_.end(), &s) == settings_.end()) settings_.push_back(&s);
}

void PhysicsMirror::Remove(PhysicsSettings& s) {
    settings_.erase(std::remove(settings_.begin(), settings_.end(), &s), settings_.end());
}
