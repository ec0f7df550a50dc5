/*
 * Keeps an agent's destination and forwards requests to the scene's crowd while the agent holds a
 * slot there. NavigationSystem assigns and clears that slot.
 */
#include "platform/navigation/NavAgent.h"

#include <limits>

#include "platform/core/Scene.h"
#include "platform/navigation/internal/NavigationSystem.h"

// Null without a slot, so callers may pass slot_ on unchecked once this returns a world.
NavigationWorld* NavAgent::world() const {
    NavigationSystem* sys = slot_ >= 0 ? scene().FindSystem<NavigationSystem>() : nullptr;
    return sys ? &sys->world() : nullptr;
}

void NavAgent::OnCreate() { scene().System<NavigationSystem>().Track(*this); }

// Handles leaving only; FrameStep places agents that became live.
void NavAgent::OnActivityChanged() {
    if (!isLive())
        if (auto* sys = scene().FindSystem<NavigationSystem>()) sys->Leave(*this);
}

void NavAgent::SetDestination(const Vec3& target) {
    // Stored first, so that Place can hand it over when the agent gets a slot later.
    destination_ = target;
    hasDestination_ = true;
    if (NavigationWorld* w = world()) w->SetDestination(slot_, target);
}

float NavAgent::remainingDistance() const {
    const NavigationWorld* w = world();
    return w && hasDestination_ ? w->remainingDistance(slot_) : std::numeric_limits<float>::infinity();
}

bool NavAgent::pathPartial() const {
    const NavigationWorld* w = world();
    return w && w->partial(slot_);
}

Vec3 NavAgent::velocity() const {
    const NavigationWorld* w = world();
    return w ? w->velocity(slot_) : Vec3(0);
}
