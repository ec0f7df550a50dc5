#pragma once
// Contacts of a step: found in the library's world, compared with the last step's (ContactDiff)
// and delivered to the components. It carries Bullet.
#include <vector>

#include "platform/physics/internal/ContactDiff.h"
#include "platform/physics/internal/PhysicsMirror.h"

class PhysicsContacts {
public:
    explicit PhysicsContacts(PhysicsMirror& mirror) : mirror_(mirror) {}

    // Before the library advances: trigger pairs start the step with fresh points.
    void ForgetTriggerPoints();
    // After it advanced: the step's contacts, discrete and swept.
    void Collect();
    // Events against the last step's contacts, to the live components of both sides.
    void Deliver();
    // A collider leaves: its pairs end without exit.
    void Drop(const Collider& c);

private:
    // Two colliders touching in one step; a is the one with the smaller key.
    struct Touch : ContactPair {
        Ref<Collider> a, b;
        Ref<SceneObject> bodyA, bodyB;  // the body's object when it differs from the collider's
    };
    struct Event {
        ContactEvent kind;
        Touch touch;
    };

    void AddTouch(ColliderEntry* a, ColliderEntry* b, bool trigger);
    bool Knew(const ColliderEntry& a, const ColliderEntry& b) const;
    void Sweep(btCollisionObject* mover, btCollisionObject* other);
    void Notify(SceneObject* target, ContactEvent kind, const Ref<Collider>& self, const Ref<Collider>& other);

    // Collects the parts of an object that a swept trigger passes through, not only the first.
    class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
    public:
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            hits.push_back({r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
            return m_closestHitFraction;
        }
        std::vector<std::pair<const btCollisionObject*, int>> hits;
    };

    PhysicsMirror& mirror_;
    std::vector<Touch> touching_;  // as of the last step, sorted
    std::vector<Touch> current_;
    size_t discreteCount_ = 0;  // touches in `current_` found without sweeping, sorted
    SweepCallback sweepHits_;
    std::vector<Event> events_;
    std::vector<Ref<Component>> receivers_;
};
