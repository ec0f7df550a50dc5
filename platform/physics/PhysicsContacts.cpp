#include "platform/physics/internal/PhysicsContacts.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Profiler.h"
#include "platform/physics/PhysicsBody.h"

namespace {

uint64_t KeyOf(HandleId id) { return uint64_t(id.index) << 32 | id.generation; }

bool Gone(const Collider* c) { return !c || c->destroyPending() || c->object().destroyPending(); }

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

}  // namespace

// A kept contact point only slides along its normal: one that a trigger entered by would still
// claim an overlap after the trigger left through the far side.
void PhysicsContacts::ForgetTriggerPoints() {
    mirror_.ForgetMovers();
    btCollisionDispatcher& dispatcher = mirror_.dispatcher;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)
            m->clearManifold();
    }
}

void PhysicsContacts::AddTouch(ColliderEntry* a, ColliderEntry* b, bool trigger) {
    if (!a || !b || a == b) return;
    Touch t;
    t.keyA = KeyOf(a->collider->handleId());
    t.keyB = KeyOf(b->collider->handleId());
    if (t.keyB < t.keyA) {
        std::swap(a, b);
        std::swap(t.keyA, t.keyB);
    }
    t.a = a->collider;
    t.b = b->collider;
    if (a->owner && &a->owner->body->object() != &a->collider->object()) t.bodyA = &a->owner->body->object();
    if (b->owner && &b->owner->body->object() != &b->collider->object()) t.bodyB = &b->owner->body->object();
    t.trigger = trigger;
    current_.push_back(std::move(t));
}

void PhysicsContacts::Collect() {
    current_.clear();
    btCollisionDispatcher& dispatcher = mirror_.dispatcher;
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderEntry* a = mirror_.Resolve(m->getBody0(), first.m_index0);
        ColliderEntry* b = mirror_.Resolve(m->getBody1(), first.m_index1);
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
    for (const auto& [a, b] : mirror_.moverTouches()) AddTouch(a, b, true);
    // A fast small trigger may pass a thin collider between two steps: sweep it along its path
    // against the pairs its stretched broadphase box found.
    std::sort(current_.begin(), current_.end());
    discreteCount_ = current_.size();
    const btBroadphasePairArray& pairs = mirror_.broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        Sweep(o0, o1);
        Sweep(o1, o0);
    }
    for (const MoverPair& p : mirror_.moverPairs()) {
        Sweep(p.mover->object.get(), p.other);
        Sweep(p.other, p.mover->object.get());
    }
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(), [](const Touch& x, const Touch& y) { return x.SamePair(y); }),
                   current_.end());
}

bool PhysicsContacts::Knew(const ColliderEntry& a, const ColliderEntry& b) const {
    Touch key;
    key.keyA = KeyOf(a.collider->handleId());
    key.keyB = KeyOf(b.collider->handleId());
    if (key.keyB < key.keyA) std::swap(key.keyA, key.keyB);
    return std::binary_search(current_.begin(), current_.begin() + static_cast<std::ptrdiff_t>(discreteCount_), key) ||
           std::binary_search(touching_.begin(), touching_.end(), key);
}

void PhysicsContacts::Sweep(btCollisionObject* mover, btCollisionObject* other) {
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
    e.shape.shape->getBoundingSphere(centre, radius);
    // A mover has no broadphase box, only the one it would have had.
    const auto* moving = os->isBody ? nullptr : static_cast<const ColliderEntry*>(os);
    const btBroadphaseProxy* p = other->getBroadphaseHandle();
    const btVector3& lo = moving && moving->mover ? moving->boxMin : p->m_aabbMin;
    const btVector3& hi = moving && moving->mover ? moving->boxMax : p->m_aabbMax;
    if (!SegmentNearBox(e.prevPose * centre, e.pose * centre, lo, hi, radius)) return;
    sweepHits_.hits.clear();
    btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(e.shape.shape.get()), e.prevPose, e.pose, other,
                                        other->getCollisionShape(), other->getWorldTransform(), sweepHits_, 0);
    for (const auto& [obj, index] : sweepHits_.hits) {
        ColliderEntry* hit = mirror_.Resolve(obj, index);
        if (hit && (e.trigger || hit->trigger) && !Knew(e, *hit)) AddTouch(&e, hit, true);
    }
}

// Calls the live components of `target`; memory stays valid through the step, since
// destruction waits for its end.
void PhysicsContacts::Notify(SceneObject* target, ContactEvent kind, const Ref<Collider>& self, const Ref<Collider>& other) {
    if (!target) return;
    const unsigned hook = kind == ContactEvent::Collision ? contact::kCollisionHooks : contact::kTriggerHooks;
    receivers_.clear();
    for (const auto& c : target->components())
        if (c->contactHooks() & hook) receivers_.emplace_back(c.get());
    for (const Ref<Component>& r : receivers_) {
        Component* c = r.get();
        Collider* o = other.get();
        if (!self.get() || !o) return;
        if (!c || !c->isLive()) continue;
        switch (kind) {
            case ContactEvent::Enter: CallHook(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*o); }); break;
            case ContactEvent::Stay: CallHook(*c, "OnTriggerStay", [&] { c->OnTriggerStay(*o); }); break;
            case ContactEvent::Exit: CallHook(*c, "OnTriggerExit", [&] { c->OnTriggerExit(*o); }); break;
            case ContactEvent::Collision: CallHook(*c, "OnCollisionEnter", [&] { c->OnCollisionEnter(*o); }); break;
        }
    }
}

void PhysicsContacts::Deliver() {
    events_.clear();
    DiffContacts(touching_, current_, [this](ContactEvent kind, const Touch& t) { events_.push_back({kind, t}); });
    touching_.swap(current_);
    // Callbacks may create, destroy or disable anything: deliver from the collected list. A
    // contact goes to both sides once begun; contacts of a collider destroyed by an earlier
    // callback of the step are dropped.
    std::vector<Event> batch;
    batch.swap(events_);
    profiler::Scope scope("contact hooks");
    for (const Event& ev : batch) {
        const Touch& t = ev.touch;
        if (Gone(t.a.get()) || Gone(t.b.get())) continue;
        Notify(&t.a->object(), ev.kind, t.a, t.b);
        Notify(t.bodyA.get(), ev.kind, t.a, t.b);
        Notify(&t.b->object(), ev.kind, t.b, t.a);
        Notify(t.bodyB.get(), ev.kind, t.b, t.a);
    }
    batch.clear();
    events_.swap(batch);  // keeps its capacity for the next step
}

void PhysicsContacts::Drop(const Collider& c) {
    const uint64_t k = KeyOf(c.handleId());
    std::erase_if(touching_, [k](const Touch& t) { return t.keyA == k || t.keyB == k; });
}
