/*
 * Adds one warrior to the army: it checks for room, makes a copy of the template, starts it
 * towards a free slot, enlists it, and finally announces it with an event and effects.
 */
#include "game/combat/Army.h"

#include "game/combat/GuardController.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace {
constexpr float kSpawnPopDuration = 0.5f;
constexpr float kSpawnPopScale = 1.5f;
}  // namespace

// With 10 slots, 8 warriors let a ninth in (8 + 1 < 10) and 9 refuse a tenth. Adding on the left
// avoids wrapping an unsigned size when the table is empty.
void SpawnWarrior(GameManager& gm, int type, Vec3 position) {
    // One slot always stays over: with N fight positions at most N - 1 warriors stand.
    if (gm.WarriorsList.size() + 1 >= gm._warriorsToLocate_0.size()) return;
    if (!gm.insSoldier) return;

    SceneObject& warrior = gm.InstantiateAt(*gm.insSoldier, position);
    const size_t slot = gm.FreePosition();
    if (auto* guard = warrior.Get<GuardController>()) {
        if (slot < gm._armyTargetPos_0.size()) guard->StartMe(type, gm._armyTargetPos_0[slot]);
        gm.Enlist(*guard, slot);
    }
    gm._warriorsToLocate_0[slot] = gm.insSoldier;
    gm.engine().events().Tell("warrior_made", {{"warriors", static_cast<double>(gm.WarriorsList.size())}});
    gm.AnimOneScale(warrior, kSpawnPopDuration, kSpawnPopScale);
    if (FeedbackManager::Instance) FeedbackManager::Instance->Loot().play(warrior.transform());
}
