/*
 * Takes a snapshot of the running level as label and value pairs, read from the managers' shared
 * Instance references and from the trees found in the scene. Each manager's group stands behind
 * its own null test, while the tree count is written in every case, even as zero. The pairs come
 * out in the order they are appended, so moving a block moves its lines in the result.
 */
#include "game/LevelReport.h"

#include <cmath>

#include "game/combat/BarrierManager.h"
#include "game/combat/Spawner.h"
#include "game/economy/CollectArea.h"
#include "game/economy/Tree.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Player.h"
#include "game/stages/StageDirector.h"
#include "platform/core/Scene.h"

std::vector<std::pair<std::string, nlohmann::json>> ReportLevel(Scene& scene) {
    std::vector<std::pair<std::string, nlohmann::json>> out;
    // A scene without one of the managers (a fixture, a dump of part of a level) simply
    // leaves its lines out.
    if (PlayerDatabase* db = PlayerDatabase::Instance.get()) {
        out.emplace_back("gold", db->GetCoin());
        out.emplace_back("speed level", db->GetSpeedLevel());
        out.emplace_back("health level", db->GetHealtLevel());
        out.emplace_back("capacity level", db->GetCapacityLevel());
        out.emplace_back("damage level", db->GetDamageLevel());
        out.emplace_back("attack rate level", db->GetAttackDelayLevel());
    }
    if (Player* player = Player::Instance.get()) {
        out.emplace_back("carried pieces", player->_stackedBlocks.size());
        out.emplace_back("carried money", player->_stackedMoneys.size());
        out.emplace_back("player hit points", player->_currentHp);
    }
    // The pile is told twice, as the number of entries in `_woods` and as the amount CurrentMoney
    // gives.
    if (CollectArea* pile = CollectArea::Instance.get()) {
        out.emplace_back("money pile", pile->_woods.size());
        out.emplace_back("money pile ($)", pile->CurrentMoney());
    }
    // Dead trees can still be found in the scene, so they are filtered out by flag: ten found with
    // three dead gives 7.
    size_t standing = 0;
    for (const Tree* tree : scene.FindAll<Tree>())
        if (!tree->IsDead) ++standing;
    out.emplace_back("trees", standing);
    if (GameManager* gm = GameManager::Instance.get()) {
        out.emplace_back("warriors", gm->WarriorsList.size());
        // The roster's size also feeds the kill count: 12 spawned with 5 still listed gives 7.
        out.emplace_back("enemies alive", gm->EnemiesList.size());
        // Enemies leave the roster only by dying.
        if (Spawner* waves = Spawner::Instance.get())
            out.emplace_back("enemies killed", waves->spawnedCount() - static_cast<int>(gm->EnemiesList.size()));
        out.emplace_back("game over", gm->IsGameEndedForever);
    }
    if (Spawner* waves = Spawner::Instance.get()) out.emplace_back("wave", waves->wave());
    if (BarrierManager* barriers = BarrierManager::Instance.get())
        out.emplace_back("barriers", barriers->ActiveBarriers.size());
    // A director without a current stage is treated like a missing one, so none of the four stage
    // lines appear.
    if (StageDirector* ladder = StageDirector::Instance.get(); ladder && ladder->current()) {
        out.emplace_back("stage", ladder->stage());
        out.emplace_back("stage won", ladder->stageWon());
        out.emplace_back("stages", ladder->stageCount());
        // Scaling by 1000 around the rounding keeps three decimals: 12.34567 becomes 12345.67,
        // then 12346, then 12.346.
        out.emplace_back("stage time (s)", std::round(ladder->stageTime() * 1000) / 1000);
    }
    return out;
}
