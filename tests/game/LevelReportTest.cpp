#include <gtest/gtest.h>

#include <map>

#include "game/LevelReport.h"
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

}  // namespace
