#include <gtest/gtest.h>

#include <map>

#include "game/LevelReport.h"
#include "game/combat/Enemy.h"
#include "game/combat/Spawner.h"
#include "game/economy/CollectArea.h"
#include "game/economy/Tree.h"
#include "game/flow/GameManager.h"
#include "tests/support/TestWorld.h"

namespace {

std::map<std::string, nlohmann::json> Report(Scene& scene) {
    std::map<std::string, nlohmann::json> out;
    for (auto& [k, v] : ReportLevel(scene)) out[k] = v;
    return out;
}

// The summary reads the level's own components: the stored gold, the pile as the collect area
// counts it, and only trees still standing. A manager the scene lacks leaves its lines out.
TEST(LevelReport, ShowsWhatTheComponentsHoldAndLeavesOutWhatIsMissing) {
    {
        TestWorld world;
        world.LoadFixture("economy_loop");
        world.Step();
        Scene& scene = world.scene();
        CollectArea::Instance->AddWood();
        CollectArea::Instance->AddWood();
        world.Create("Standing").Add<Tree>();
        world.Create("Felled").Add<Tree>().IsDead = true;

        auto r = Report(scene);
        EXPECT_EQ(r["gold"], GameManager::Instance->beginCoin);
        for (const char* level : {"speed level", "health level", "capacity level", "damage level", "attack rate level"})
            EXPECT_EQ(r[level], 0) << level;
        EXPECT_EQ(r["money pile"], 2);
        EXPECT_EQ(r["money pile ($)"], 50);
        EXPECT_EQ(r["trees"], 1);
        EXPECT_EQ(r["warriors"], 0);
        EXPECT_EQ(r["enemies alive"], 0);
        EXPECT_EQ(r["game over"], false);
        EXPECT_EQ(r.count("enemies killed"), 0u);  // no wave spawner
        // The fixture has no character and no barrier manager.
        EXPECT_EQ(r.count("carried pieces"), 0u);
        EXPECT_EQ(r.count("carried money"), 0u);
        EXPECT_EQ(r.count("barriers"), 0u);
    }

    // A scene with none of the managers, once the level above is gone.
    TestWorld empty;
    auto bare = Report(empty.scene());
    EXPECT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare["trees"], 0);
}

TEST(LevelReport, CountsTheEnemiesAliveAndKilledAndTellsWhenTheGameIsOver) {
    TestWorld world;
    world.LoadFixture("combat");
    SceneObject& spawns = world.Create("Spawns");
    for (float x : {-10.0f, 0.0f, 10.0f, 20.0f}) world.Create("Point", &spawns.transform()).transform().SetPosition({x, 0, 30});
    spawns.Add<Spawner>().WaveStartDelay = 1;
    world.Step();
    world.StepSeconds(1.05);
    GameManager& gm = *GameManager::Instance;
    ASSERT_EQ(gm.EnemiesList.size(), 2u);
    gm.EnemiesList[0]->TakeDamage(100);

    auto r = Report(world.scene());
    EXPECT_EQ(r["enemies alive"], 1);
    EXPECT_EQ(r["enemies killed"], 1);
    EXPECT_EQ(r["game over"], false);
    gm.GameOver();
    EXPECT_EQ(Report(world.scene())["game over"], true);
}

}  // namespace
