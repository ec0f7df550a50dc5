#include <gtest/gtest.h>

#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

namespace {

class BarrierTest : public ::testing::Test {
protected:
    BarrierManager& Load() {
        world.LoadFixture("barriers");
        world.Step();
        return *BarrierManager::Instance;
    }
    Barrier& Slot(int i) {
        return *world.scene().FindByPath("Barriers/Slot" + std::to_string(i))->Get<Barrier>();
    }
    TestWorld world;
};

TEST_F(BarrierTest, SlotsStartOffAndAreBuiltInChildOrderWithTheirFullHitPoints) {
    BarrierManager& manager = Load();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Slot(i).object().activeSelf());
    ASSERT_TRUE(manager.CanAddBarrier());
    manager.AddBarrier();
    ASSERT_EQ(manager.ActiveBarriers.size(), 1u);
    EXPECT_EQ(manager.ActiveBarriers[0].get(), &Slot(0));
    EXPECT_TRUE(Slot(0).object().activeSelf());
    EXPECT_TRUE(Slot(0).IsBarrierActive);
    EXPECT_EQ(FieldsOf(Slot(0))["_currentHP"], 20.0);
    EXPECT_EQ(FieldsOf(Slot(0))["_maxHP"], 20.0);
}

// The limit counts standing barriers, while IsBarrierActive stays set on a fallen slot and so
// tells that it was built, not that it stands.
TEST_F(BarrierTest, OneSlotIsAlwaysLeftOverAndAFallenSlotIsNeverRebuilt) {
    BarrierManager& manager = Load();
    manager.AddBarrier();
    manager.AddBarrier();
    EXPECT_FALSE(manager.CanAddBarrier());  // three slots: two stand at most

    // 20 is the slot's full hit points, so one hit fells it.
    Slot(0).TakeDamage(20);
    EXPECT_FALSE(Slot(0).object().activeSelf());
    EXPECT_TRUE(Slot(0).IsBarrierActive);
    ASSERT_TRUE(manager.CanAddBarrier());
    manager.AddBarrier();
    ASSERT_EQ(manager.ActiveBarriers.size(), 2u);
    // Slot 1 has moved up to index 0, and the new barrier is slot 2, not the fallen slot 0.
    EXPECT_EQ(manager.ActiveBarriers[1].get(), &Slot(2));

    // Every slot has been built once: the request is accepted and builds nothing.
    Slot(1).TakeDamage(20);
    ASSERT_TRUE(manager.CanAddBarrier());
    manager.AddBarrier();
    ASSERT_EQ(manager.ActiveBarriers.size(), 1u);
    EXPECT_EQ(manager.ActiveBarriers[0].get(), &Slot(2));
}

// CanBuild tells a pad whether its barrier would rise: with every slot built once it is false
// although CanAddBarrier is true. With rebuilding on, a fallen slot is built again with its
// full hit points, slots still taken in child order.
TEST_F(BarrierTest, AFallenSlotIsBuiltAgainWhenRebuildingIsOn) {
    BarrierManager& manager = Load();
    manager.AddBarrier();
    manager.AddBarrier();
    Slot(0).TakeDamage(20);
    manager.AddBarrier();  // the third slot, never built
    Slot(1).TakeDamage(20);
    ASSERT_TRUE(manager.CanAddBarrier());
    EXPECT_FALSE(manager.CanBuild());

    manager.rebuildFallen = true;
    EXPECT_TRUE(manager.CanBuild());
    manager.AddBarrier();
    ASSERT_EQ(manager.ActiveBarriers.size(), 2u);
    EXPECT_EQ(manager.ActiveBarriers[1].get(), &Slot(0));
    EXPECT_TRUE(Slot(0).object().activeSelf());
    EXPECT_EQ(FieldsOf(Slot(0))["_currentHP"], 20.0);
    EXPECT_FALSE(manager.CanBuild());  // two stand

    // It takes hits and falls again like any barrier, and the next one goes up in child order.
    Slot(0).TakeDamage(20);
    EXPECT_FALSE(Slot(0).object().activeSelf());
    Slot(2).TakeDamage(20);
    manager.AddBarrier();
    manager.AddBarrier();
    ASSERT_EQ(manager.ActiveBarriers.size(), 2u);
    EXPECT_EQ(manager.ActiveBarriers[0].get(), &Slot(0));
    EXPECT_EQ(manager.ActiveBarriers[1].get(), &Slot(1));
}

// One slot less the one kept back leaves none to build.
TEST(BarrierManagerWithOneSlot, NeverBuilds) {
    TestWorld world;
    SceneObject& root = world.Create("Barriers");
    root.Add<BarrierManager>();
    world.Create("Slot", &root.transform()).Add<Barrier>();
    world.Step();
    EXPECT_FALSE(BarrierManager::Instance->CanAddBarrier());
}

}  // namespace
