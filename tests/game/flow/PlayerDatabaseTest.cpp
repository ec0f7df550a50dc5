/*
 * Checks the saved progress values, namely gold, levels and counts, through the database object of
 * a loaded fixture and, where the raw value matters, directly in the key-value store. Reading can
 * itself write: the first gold read grants the starting amount, and a level read fills in a
 * missing level, so the order of reads and raises in a test is part of what it checks. Changes
 * also reach beyond the store, to the character's stats and to popups in the scene.
 */
#include <gtest/gtest.h>

#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Player.h"
#include "platform/ui/Text.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

namespace {

class PlayerDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("player_database");
        db = PlayerDatabase::Instance.get();
        ASSERT_NE(db, nullptr);
    }
    // Collects matches in the scene's object order; the popup test relies on the newest one being
    // last.
    std::vector<SceneObject*> Popups() {
        std::vector<SceneObject*> out;
        for (SceneObject* o : world.scene().objects())
            if (o->name() == "PlusText") out.push_back(o);
        return out;
    }
    TestWorld world;
    // Borrowed from Instance in SetUp, not owned.
    PlayerDatabase* db = nullptr;
};

TEST_F(PlayerDatabaseTest, TheFirstGoldReadGrantsTheStartingGoldOnce) {
    EXPECT_EQ(db->GetCoin(), 100);
    EXPECT_EQ(world.store().Get("IsFirstTime"), 255);
    db->IncreaseCoin(-100);
    EXPECT_EQ(world.store().Get("current_coin"), 0);
    // An emptied purse stays empty: a balance of zero does not bring the starting gold back.
    EXPECT_EQ(db->GetCoin(), 0);
    db->IncreaseCoin(-5);  // no lower bound
    EXPECT_EQ(db->GetCoin(), -5);
}

TEST_F(PlayerDatabaseTest, TheLevelNumberStartsAtOneButARaiseWorksOnTheRawValue) {
    db->IncreaseLevel(1);
    EXPECT_EQ(world.store().Get("current_level"), 1);
    EXPECT_EQ(db->GetLevel(), 1);
    world.store().Delete("current_level");
    EXPECT_EQ(db->GetLevel(), 1);
    // The same raise gave 1 at the top of the test and gives 2 here. The read just before it
    // stored the default of 1, whereas the first raise started from a missing value counted as 0.
    db->IncreaseLevel(1);
    EXPECT_EQ(db->GetLevel(), 2);
}

TEST_F(PlayerDatabaseTest, UpgradeLevelsStopAtTheEndOfTheirTuningArrays) {
    struct Row {
        const char* name;
        void (*raise)(PlayerDatabase&);
        int (*get)(PlayerDatabase&);
    };
    // Lambdas without captures convert to the plain function pointers in Row, so one loop can
    // drive five differently named pairs of methods.
    const Row rows[] = {
        {"speed", [](PlayerDatabase& d) { d.ChangeSpeedLevel(1); }, [](PlayerDatabase& d) { return d.GetSpeedLevel(); }},
        {"health", [](PlayerDatabase& d) { d.ChangeHealtLevel(1); }, [](PlayerDatabase& d) { return d.GetHealtLevel(); }},
        {"capacity", [](PlayerDatabase& d) { d.ChangeCapacityLevel(1); },
         [](PlayerDatabase& d) { return d.GetCapacityLevel(); }},
        {"damage", [](PlayerDatabase& d) { d.ChangeDamageLevel(1); }, [](PlayerDatabase& d) { return d.GetDamageLevel(); }},
        {"attack rate", [](PlayerDatabase& d) { d.ChangeAttackDelayLevel(1); },
         [](PlayerDatabase& d) { return d.GetAttackDelayLevel(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.get(*db), 0);
        row.raise(*db);
        row.raise(*db);
        EXPECT_EQ(row.get(*db), 2);
        // The third raise is past the end of the fixture's table and must leave the level at 2.
        row.raise(*db);
        EXPECT_EQ(row.get(*db), 2);
    }
    // The character reloads what depends on a changed level.
    EXPECT_EQ(Player::Instance->_currentHp, 15);
    EXPECT_EQ(FieldsOf(*Player::Instance)["_moveSpeed"], 10.0);

    // A longer table lets the level go further.
    GameManager::Instance->playerSpeed.push_back(12);
    // The limit follows the table's current length, so one added entry permits exactly one more
    // level.
    db->ChangeSpeedLevel(1);
    EXPECT_EQ(db->GetSpeedLevel(), 3);
}

TEST_F(PlayerDatabaseTest, ArmyAndEnemyCountsAddUpAndTheEnemyCountStopsAtItsCeiling) {
    db->IncreaseActiveArmyMembers(1);
    db->IncreaseActiveArmyMembers(2);
    EXPECT_EQ(db->GetActiveArmyMembers(), 3);
    db->IncreaseEnemySpawnCount(20);
    EXPECT_EQ(db->GetCurrentEnemySpawnCount(), 20);
    db->IncreaseEnemySpawnCount(20);
    // 20 + 20 is cut to the ceiling of 25; the raise is not refused, which would have left 20.
    EXPECT_EQ(db->GetCurrentEnemySpawnCount(), 25);
}

TEST_F(PlayerDatabaseTest, EachGoldChangeShowsItsOwnPopupAboveTheCharacter) {
    const Color yellow{1, 0.92156863f, 0.015686275f, 1}, red{1, 0, 0, 1};
    struct Case {
        int change;
        const char* text;
        Color color;
    };
    // A plus sign and yellow go with gains alone; zero counts as no gain and is shown bare and in
    // red.
    const Case cases[] = {{1, "+1", yellow}, {-10, "-10", red}, {0, "0", red}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        db->IncreaseCoin(c.change);
        SceneObject* popup = Popups().back();
        EXPECT_EQ(popup->transform().position(), Vec3(2, 2, 3));
        Text* label = popup->GetInChildren<Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color, c.color);
    }
    // No time passes between the changes, so all three popups stand together and none replaces
    // another.
    EXPECT_EQ(Popups().size(), 3u);
    // 100 + 1 - 10 + 0 = 91: the starting gold is counted even though nothing read the balance
    // before the first change.
    EXPECT_EQ(db->GetCoin(), 91);

    // The popups live for about a second: at 0.95 s they are still there, shrunk to about half
    // size, and at 1.05 s they are gone.
    world.StepSeconds(0.95);
    EXPECT_EQ(Popups().size(), 3u);
    EXPECT_NEAR(Popups()[0]->transform().localScale().x, 0.5f, 0.01f);
    world.StepSeconds(0.1);
    EXPECT_TRUE(Popups().empty());
}

}  // namespace
