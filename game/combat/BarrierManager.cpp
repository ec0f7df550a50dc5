/*
 * Tracks barrier slots in two lists: AllBarriers is filled once from the children, while
 * ActiveBarriers grows in AddBarrier and shrinks in RemoveBarrier. Both hold references to the
 * same components, so a build only switches on an object that already exists.
 */
#include "game/combat/BarrierManager.h"

#include <algorithm>

#include "game/combat/Barrier.h"
#include "game/common/Instance.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

void BarrierManager::OnCreate() { ClaimInstance(Instance, *this); }

void BarrierManager::OnFirstFrame() {
    AllBarriers.clear();
    // A child without a Barrier leaves a null entry, which still counts as a slot in CanAddBarrier
    // but is skipped when building.
    for (Transform* slot : transform().children()) AllBarriers.emplace_back(slot->object().Get<Barrier>());
    for (Transform* slot : transform().children()) slot->object().SetActive(false);
}

// With 5 slots, 3 standing barriers allow another (3 + 1 < 5) and 4 do not.
bool BarrierManager::CanAddBarrier() const { return ActiveBarriers.size() + 1 < AllBarriers.size(); }

bool BarrierManager::Buildable(const Barrier& barrier) const {
    if (!barrier.IsBarrierActive) return true;
    return rebuildFallen && !barrier._isAlive && !barrier.object().activeSelf();
}

bool BarrierManager::CanBuild() const {
    if (!CanAddBarrier()) return false;
    return std::any_of(AllBarriers.begin(), AllBarriers.end(),
                       [&](const Ref<Barrier>& slot) { return slot && Buildable(*slot); });
}

// The limit is not tested here, so callers that must respect it ask CanBuild first.
void BarrierManager::AddBarrier() {
    for (const Ref<Barrier>& slot : AllBarriers) {
        Barrier* barrier = slot.get();
        if (!barrier || !Buildable(*barrier)) continue;
        ActiveBarriers.push_back(slot);
        barrier->object().SetActive(true);
        barrier->StartMe();
        engine().events().Tell("barrier_raised", {{"barriers", static_cast<double>(ActiveBarriers.size())}});
        return;
    }
}

void BarrierManager::RemoveBarrier(Barrier& barrier) {
    auto it = std::find(ActiveBarriers.begin(), ActiveBarriers.end(), Ref<Barrier>(&barrier));
    if (it != ActiveBarriers.end()) ActiveBarriers.erase(it);
    barrier.object().SetActive(false);
}

void BarrierManager::Fields(FieldVisitor& f) {
    BD_FIELDS(f, AllBarriers, ActiveBarriers, rebuildFallen);
}
