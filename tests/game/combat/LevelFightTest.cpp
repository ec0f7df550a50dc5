#include <gtest/gtest.h>

#include "game/combat/Spawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/player/Player.h"
#include "tests/support/TestWorld.h"

namespace {

// The stock level left alone: the waves kill the character, and a retry starts a fresh level
// whose waves come again on the same period.
TEST(LevelFight, AnIdleLevelEndsInGameOverAndARetryStartsItAfresh) {
    TestWorld world;
    world.LoadScene("Level1");
    world.Step();
    const double delay = Spawner::Instance->WaveStartDelay;
    world.StepSeconds(delay + 15);
    ASSERT_TRUE(GameManager::Instance->IsGameEndedForever);
    EXPECT_FALSE(Player::Instance->IsAlive);
    EXPECT_TRUE(UIManager::Instance->EndPanel->activeSelf());
    const Spawner* before = Spawner::Instance.get();

    UIManager::Instance->Retry();
    world.Step();
    ASSERT_TRUE(Spawner::Instance);
    EXPECT_NE(Spawner::Instance.get(), before);
    GameManager& gm = *GameManager::Instance;
    EXPECT_FALSE(gm.IsGameEndedForever);
    EXPECT_TRUE(gm.EnemiesList.empty());
    EXPECT_TRUE(Player::Instance->IsAlive);
    EXPECT_FALSE(UIManager::Instance->EndPanel->activeSelf());
    world.StepSeconds(delay + 0.1);
    EXPECT_FALSE(gm.EnemiesList.empty());
}

}  // namespace
