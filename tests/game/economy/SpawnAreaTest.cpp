/*
 * Feeds pieces to the spawn pads of one fixture scene and checks what each pad makes, how its
 * label counts down and when it closes. A pad is driven straight through FillMe, one call per
 * piece, so no carried item or flight takes part. Results are read back from shared managers: the
 * live warriors in GameManager, the army count in PlayerDatabase and the standing barriers in
 * BarrierManager. These are reached through a static Instance, so a test calls Load before it uses
 * them. The last test leaves the pads and walks the grid of target positions.
 */
#include <gtest/gtest.h>

#include "game/combat/Army.h"
#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/GuardController.h"
#include "game/economy/SpawnArea.h"
#include "game/economy/WarriorSpawnAreaManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

// Each test gets a new world, but loading is left to the test body, because some tests pass tuning
// and others load several times.
class Pads : public ::testing::Test {
protected:
    // Loads the pads; `tune` changes the tuning before the pads are set up on the first frame.
    void Load(const std::function<void(GameManager&)>& tune = {}) {
        // GameManager::Instance is already usable between loading and the first Step, which is the
        // gap `tune` runs in. After a repeated Load, fetch managers and pads anew instead of
        // keeping references from the scene before.
        world.LoadFixture("economy_pads");
        if (tune) tune(*GameManager::Instance);
        world.Step();
    }
    SpawnArea& Pad(const char* name) { return *world.scene().FindByPath(std::string("Pads/") + name)->Get<SpawnArea>(); }
    std::string Label(int k) { return world.scene().FindByPath("Canvas/Label" + std::to_string(k))->Get<Text>()->text; }
    bool Active(const char* path) { return world.scene().FindByPath(path)->activeSelf(); }
    size_t Warriors() { return GameManager::Instance->WarriorsList.size(); }
    // The stored army count, which can exceed the number of live warriors that Warriors() returns.
    int Army() { return PlayerDatabase::Instance->GetActiveArmyMembers(); }
    size_t Barriers() { return BarrierManager::Instance->ActiveBarriers.size(); }
    TestWorld world;
};

TEST_F(Pads, WarriorPadCountsDownAndTheFifthPieceMakesAWarrior) {
    Load();
    EXPECT_EQ(Label(0), "125");
    EXPECT_TRUE(Active("Pads/Warrior/Sword"));
    EXPECT_FALSE(Active("Pads/Warrior/Fence"));
    // Each piece takes 25 off the label, so a price of five pieces reads 125 and four pieces leave
    // 25. The fifth never shows 0: it makes the warrior and puts the full price back.
    for (const char* label : {"100", "75", "50", "25"}) {
        Pad("Warrior").FillMe();
        EXPECT_EQ(Label(0), label);
    }
    EXPECT_EQ(Warriors(), 0u);
    Pad("Warrior").FillMe();
    EXPECT_EQ(Label(0), "125");
    EXPECT_EQ(Warriors(), 1u);
    EXPECT_EQ(Army(), 1);
}

TEST_F(Pads, BarrierPadBuildsWhenAllowedAndStillTakesItsPriceWhenRefused) {
    Load();
    EXPECT_EQ(Label(1), "250");
    EXPECT_TRUE(Active("Pads/Barrier/Fence"));
    for (int i = 0; i < 10; ++i) Pad("Barrier").FillMe();
    EXPECT_EQ(Barriers(), 1u);
    EXPECT_EQ(Label(1), "250");

    BarrierManager::Instance->AddBarrier();  // two of three slots stand: no more allowed
    ASSERT_FALSE(BarrierManager::Instance->CanAddBarrier());
    // The refused round costs the same ten pieces as the one that built: nine bring 250 down to 25
    // and the tenth resets it. The barrier count stays at 2, one from the pad and one from the
    // direct call.
    for (int i = 0; i < 9; ++i) Pad("Barrier").FillMe();
    EXPECT_EQ(Label(1), "25");
    Pad("Barrier").FillMe();
    EXPECT_EQ(Label(1), "250");
    EXPECT_EQ(Barriers(), 2u);
    EXPECT_EQ(Army(), 0);
}

TEST_F(Pads, AThirdPadCountsDownAndResetsMakingNothing) {
    Load();
    EXPECT_EQ(Label(2), "375");
    // Fifteen pieces of 25 make up the 375, so fourteen leave 25. The three zero counts below show
    // that the fifteenth only resets the label.
    for (int i = 0; i < 14; ++i) Pad("Third").FillMe();
    EXPECT_EQ(Label(2), "25");
    Pad("Third").FillMe();
    EXPECT_EQ(Label(2), "375");
    EXPECT_EQ(Warriors(), 0u);
    EXPECT_EQ(Barriers(), 0u);
    EXPECT_EQ(Army(), 0);
}

TEST_F(Pads, PricesComeFromTheFillCountsOrTheAlternativeTable) {
    struct Case {
        bool video;
        const char* labels[3];
    };
    // Without the flag the labels are 25 times the fill counts of 5, 10 and 15 pieces. With it the
    // other table replaces all three.
    const Case cases[] = {{false, {"125", "250", "375"}}, {true, {"50", "75", "100"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video);
        Load([&](GameManager& gm) { gm.IsVideoSpawnAreaPrices = c.video; });
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Label(k), c.labels[k]);
    }
}

TEST_F(Pads, APriceOfOneMakesAProductOnEveryPiece) {
    Load([](GameManager& gm) { gm._spawnAreasFillCount = {1, 10, 15}; });
    for (int i = 0; i < 3; ++i) {
        Pad("Warrior").FillMe();
        EXPECT_EQ(Label(0), "25");
    }
    EXPECT_EQ(Army(), 3);  // counted even when the roster is full
    // The third warrior finds no room: the list stops at 2 while the stored count goes on to 3.
    EXPECT_EQ(Warriors(), 2u);
}

// While its product cannot be made a pad says FULL, hides its price and dims its sign; it
// opens again as soon as the army or a barrier slot has room. A pad of no product stays open.
TEST_F(Pads, APadShowsFullWhileItsProductCannotBeMade) {
    Load();
    struct Case {
        const char* pad;
        const char* label;
        std::function<void()> fill, free;
    };
    GameManager& gm = *GameManager::Instance;
    BarrierManager& bm = *BarrierManager::Instance;
    const Case cases[] = {
        {"Warrior", "Canvas/Label0", [&] { for (int i = 0; i < 2; ++i) SpawnWarrior(gm, 0, Vec3(0)); },
         [&] { gm.RemoveWarrior(*gm.WarriorsList.front()); }},
        {"Barrier", "Canvas/Label1", [&] { for (int i = 0; i < 2; ++i) bm.AddBarrier(); },
         [&] { bm.rebuildFallen = true; bm.ActiveBarriers.front()->TakeDamage(1000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        const std::string pad = std::string("Pads/") + c.pad;
        // Checks the four signs of a pad's state together, so that none of them can drift from
        // what CanMake answers.
        const auto shown = [&](bool full) {
            EXPECT_EQ(Pad(c.pad).CanMake(), !full);
            EXPECT_EQ(Active((pad + "/Sign/Full").c_str()), full);
            EXPECT_EQ(Active(c.label), !full);
            EXPECT_FLOAT_EQ(world.scene().FindByPath(pad + "/Sign")->Get<CanvasGroup>()->alpha, full ? Pad(c.pad).fullAlpha : 1);
        };
        shown(false);
        c.fill();
        // The sign follows the army or the barriers on a later frame, not inside the call that
        // changed them, hence a Step before each check.
        world.Step();
        shown(true);
        c.free();
        world.Step();
        shown(false);
    }
    EXPECT_TRUE(Pad("Third").CanMake());
}

// The warrior pad makes warriors of its own type: 0 unless the level says otherwise.
TEST_F(Pads, TheWarriorPadMakesWarriorsOfItsType) {
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        Load();
        // Set after the pads were set up, yet it still counts, because the type matters only when
        // the fifth piece makes the warrior.
        Pad("Warrior").warriorType = type;
        for (int i = 0; i < 5; ++i) Pad("Warrior").FillMe();
        ASSERT_EQ(Warriors(), 1u);
        world.StepSeconds(1.5);  // past its pop
        const GuardController& w = *GameManager::Instance->WarriorsList[0];
        EXPECT_FLOAT_EQ(w.transform().localScale().x, GameManager::Instance->_warriorScales[type]);
        EXPECT_FLOAT_EQ(w.maxHitPoints(), GameManager::Instance->warriorHPs[type]);
    }
}

// The grid has two rows of three slots. The seventh request gets null and leaves filledPos at 6,
// so callers have to handle a null target.
TEST_F(Pads, TargetPositionsAreHandedOutRowByRowUntilTheGridIsUsedUp) {
    Load();
    WarriorSpawnAreaManager& grid = *WarriorSpawnAreaManager::Instance;
    for (const char* slot : {"R0/S0", "R0/S1", "R0/S2", "R1/S0", "R1/S1", "R1/S2"}) {
        Transform* t = grid.GiveMeTargetPosToMove();
        ASSERT_NE(t, nullptr) << slot;
        EXPECT_EQ(t->object().path(), std::string("Grid/") + slot + "/T");
    }
    EXPECT_EQ(grid.GiveMeTargetPosToMove(), nullptr);
    EXPECT_EQ(grid.filledPos, 6);
}

}  // namespace
