/*
 * Runs one physics step over the mirror and the contacts, and forwards the other calls to the
 * mirror. Changes are synced in before the simulation advances, and motion is written back before
 * contacts are collected and delivered.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/base/Profiler.h"
#include "platform/physics/internal/PhysicsContacts.h"
#include "platform/physics/internal/PhysicsMirror.h"

struct PhysicsWorld::Impl {
    PhysicsMirror mirror;
    // Built from the mirror, so it must be declared after it; it is also destroyed first.
    PhysicsContacts contacts{mirror};
};

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& m = *impl_;
    {
        profiler::Scope scope("physics");
        m.mirror.Sync(dt);
        m.contacts.ForgetTriggerPoints();
        // With a dt of zero the simulation stands still, but syncing, write-back and contact
        // delivery still run.
        if (dt > 0) m.mirror.Advance(dt);
        m.mirror.WriteBack();
    }
    {
        profiler::Scope scope("contacts");
        m.contacts.Collect();
        m.contacts.Deliver();
    }
    profiler::Count("contact pairs", pairCount());
}

void PhysicsWorld::ComponentDestroyed(Component& c) { impl_->mirror.ComponentGone(c); }
void PhysicsWorld::ObjectChanged(SceneObject& o) { impl_->mirror.ObjectChanged(o); }

bool PhysicsWorld::LayersCollide(int a, int b) const { return impl_->mirror.LayersCollide(a, b); }

void PhysicsWorld::KeepMovingTriggersInBroadphase(bool keep) { impl_->mirror.moversLeaveBroadphase = !keep; }

std::vector<PhysicsBody*> PhysicsWorld::SimulatedBodies() const { return impl_->mirror.SimulatedBodies(); }

int PhysicsWorld::pairCount() const {
    return impl_->mirror.broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

PhysicsMirror& PhysicsWorld::mirror() { return impl_->mirror; }
PhysicsContacts& PhysicsWorld::contacts() { return impl_->contacts; }
