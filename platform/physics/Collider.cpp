/*
 * Reports a collider's creation, activity changes and destruction to the scene's physics mirror,
 * and finds its body by walking up the transform parents.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsContacts.h"
#include "platform/physics/internal/PhysicsMirror.h"

PhysicsBody* Collider::attachedBody() const {
    for (const SceneObject* o = &object(); o;) {
        if (PhysicsBody* b = o->Get<PhysicsBody>(); b && b->isLive()) return b;
        const Transform* p = o->transform().parent();
        o = p ? &p->object() : nullptr;
    }
    return nullptr;
}

void Collider::OnCreate() { scene().System<PhysicsWorld>().mirror().Add(*this); }

void Collider::OnDestroyed() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) {
        w->mirror().Remove(*this);
        // Erases the pairs remembered from the last step, so the next comparison of contacts
        // yields no exit for this collider.
        w->contacts().Drop(*this);
    }
}

void Collider::OnActivityChanged() {
    if (auto* w = scene().FindSystem<PhysicsWorld>()) w->mirror().ActivityChanged(*this);
}
