/*
 * Places each counter a few steps from an end of int, through the starting gold, the store or a
 * scene field, and then adds enough to cross it.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/economy/CollectArea.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

namespace {

// Gold and counters near the ends of int stop there instead of wrapping round to the other end.
TEST(GoldLimits, GoldFromAStartingGoldNearTheTopSaturates) {
    TestWorld world;
    world.LoadFixture("player_database");
    // Changed before gold is first read: with none stored, the balance starts from this value.
    GameManager::Instance->beginCoin = INT_MAX - 3;
    PlayerDatabase& db = *PlayerDatabase::Instance;
    EXPECT_EQ(db.GetCoin(), INT_MAX - 3);
    db.IncreaseCoin(1);
    db.IncreaseCoin(1000);
    EXPECT_EQ(db.GetCoin(), INT_MAX);
    // Counts down from INT_MAX itself: the part of the 1000 that did not fit is not remembered.
    db.IncreaseCoin(-10);
    EXPECT_EQ(db.GetCoin(), INT_MAX - 10);
    // Written straight to the store, and the database works from the new value at its next call.
    world.store().Set("current_coin", INT_MIN + 1);
    db.IncreaseCoin(-5);
    EXPECT_EQ(db.GetCoin(), INT_MIN);
    world.store().Set("active_army_members_count", INT_MAX);
    db.IncreaseActiveArmyMembers(1);
    EXPECT_EQ(db.GetActiveArmyMembers(), INT_MAX);
}

TEST(GoldLimits, TheMoneyPileCounterSaturates) {
    TestWorld world;
    world.Build(R"({"objects": [{"path": "Collect", "components": [{"type": "CollectArea", "fields": {"currentMoney": 2147483640}}]}]})");
    CollectArea& area = *world.scene().FindByPath("Collect")->Get<CollectArea>();
    // The field starts 7 below INT_MAX, so a piece worth 25 would pass it.
    area.AddWood();
    EXPECT_EQ(area.CurrentMoney(), INT_MAX);
}

}  // namespace
