/*
 * Checks what a hit does to a unit: its hit points, the effect object it leaves in the scene, and
 * the health bar with its slower trailing image. Most tests hit one barrier raised by the fixture,
 * then step the world to let the effect, the bar's hide delay and the trail run. Checks of hit
 * points and effect counts are made without stepping, so no effect expires between them.
 */
#include <gtest/gtest.h>

#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/flow/GameManager.h"
#include "platform/ui/Image.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

namespace {

// The health pattern, shown on a built barrier of the barrier fixture (20 hit points).
class UnitHealthTest : public ::testing::Test {
protected:
    // The world steps once before the manager is used. The first barrier raised goes into the
    // first slot, so the Slot0 paths lead to the bar and images of the same barrier that the tests
    // damage.
    void SetUp() override {
        world.LoadFixture("barriers");
        world.Step();
        BarrierManager::Instance->AddBarrier();
        barrier = BarrierManager::Instance->ActiveBarriers[0].get();
        bar = world.scene().FindByPath("Barriers/Slot0/Bar");
        health = world.scene().FindByPath("Barriers/Slot0/Bar/Health")->Get<Image>();
        trail = world.scene().FindByPath("Barriers/Slot0/Bar/Trail")->Get<Image>();
    }
    // Counts the effects that exist now, not those ever made; one that has run out is no longer
    // included.
    int Effects(const std::string& name = "TakeDamage_1") {
        int n = 0;
        for (SceneObject* o : world.scene().objects()) n += o->name() == name;
        return n;
    }
    float HitPoints() { return FieldsOf(*barrier)["_currentHP"].get<float>(); }

    TestWorld world;
    Barrier* barrier = nullptr;
    SceneObject* bar = nullptr;
    Image* health = nullptr;
    Image* trail = nullptr;
};

TEST_F(UnitHealthTest, AHitForExactlyTheRemainingPointsKillsWithTheEffectButWithoutTheBar) {
    barrier->TakeDamage(12);
    EXPECT_TRUE(bar->activeSelf());
    // Hidden by hand so that the killing hit would be caught if it showed the bar again. The 12
    // points before it left 20 - 12 = 8, exactly what the next hit takes.
    bar->SetActive(false);
    barrier->TakeDamage(8);
    EXPECT_FALSE(barrier->_isAlive);
    EXPECT_EQ(HitPoints(), 0);
    // One effect for each of the two hits, the fatal one included.
    EXPECT_EQ(Effects(), 2);
    EXPECT_FALSE(bar->activeSelf());

    // Damage to the dead changes nothing at all.
    barrier->TakeDamage(5);
    EXPECT_EQ(Effects(), 2);
    EXPECT_EQ(HitPoints(), 0);
}

TEST_F(UnitHealthTest, OverkillLeavesExactlyZero) {
    // 20 - 25 would be -5, so the result must be held at zero.
    barrier->TakeDamage(25);
    EXPECT_EQ(HitPoints(), 0);
}

TEST_F(UnitHealthTest, TheHitEffectStandsHalfAUnitAboveTheUnitForThreeSeconds) {
    barrier->TakeDamage(1);
    SceneObject* effect = world.scene().Find("TakeDamage_1");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().position(), barrier->transform().position() + Vec3(0, 0.5f, 0));
    Ref<SceneObject> effectRef(effect);
    // Checks at 2.95 and 3.05 seconds enclose the three second life; the handle can still be asked
    // after the object is gone.
    world.StepSeconds(2.95);
    EXPECT_TRUE(effectRef.alive());
    world.StepSeconds(0.1);
    EXPECT_FALSE(effectRef.alive());
}

TEST_F(UnitHealthTest, TheBarHidesOneAndThreeQuarterSecondsAfterTheLastHit) {
    barrier->TakeDamage(1);
    world.StepSeconds(1);
    barrier->TakeDamage(1);
    // This is 2.7 seconds after the first hit but 1.7 after the second. A countdown left over from
    // the first would have hidden the bar at 1.75.
    world.StepSeconds(1.7);
    EXPECT_TRUE(bar->activeSelf());
    world.StepSeconds(0.1);
    EXPECT_FALSE(bar->activeSelf());
    // The next hit shows it again with a fresh count.
    barrier->TakeDamage(1);
    world.StepSeconds(1.7);
    EXPECT_TRUE(bar->activeSelf());
}

TEST_F(UnitHealthTest, TheTrailingImageFallsAtHurtSpeedAndNeverRisesGradually) {
    world.Step();
    barrier->TakeDamage(19);
    world.Step();
    // 19 of 20 points are gone, leaving 1 / 20 = 0.05; the health image shows it after one frame,
    // while the trail needs time.
    EXPECT_FLOAT_EQ(health->fillAmount, 0.05f);
    world.StepSeconds(0.5);
    // Half a second at 0.9 per second takes 0.45 from a full bar, leaving 0.55; the tolerance
    // absorbs the extra frame stepped above.
    EXPECT_NEAR(trail->fillAmount, 1.0f - 0.9f * 0.5f, 0.02f);
    world.StepSeconds(0.6);  // 0.95 of fill at 0.9 per second takes about 1.06 s
    // Equality also shows that the trail stops at the health image's fill instead of running past
    // it.
    EXPECT_FLOAT_EQ(trail->fillAmount, 0.05f);

    trail->fillAmount = 0;  // below the health image: it snaps up at once
    world.Step();
    EXPECT_FLOAT_EQ(trail->fillAmount, 0.05f);
    // The bar keeps the world orientation whatever the unit does.
    barrier->transform().SetEulerAngles({0, 90, 0});
    // The bar gets its orientation back during a frame, so the comparison has to wait for one
    // after the turn.
    world.Step();
    EXPECT_NEAR(math::AngleBetween(bar->transform().rotation(), Quat{1, 0, 0, 0}), 0, 1e-3);
}

TEST_F(UnitHealthTest, WarriorsShowEffectZeroWhileEnemiesAndBarriersShowEffectOne) {
    GuardController& warrior = world.Create("Warrior").Add<GuardController>();
    warrior.StartMe(0, {0, 0, 10});
    Enemy& enemy = world.Create("Enemy").Add<Enemy>();
    enemy.StartEnemy(0);

    warrior.TakeDamage(1);
    EXPECT_EQ(Effects("TakeDamage_0"), 1);
    EXPECT_EQ(Effects("TakeDamage_1"), 0);
    enemy.TakeDamage(1);
    barrier->TakeDamage(1);
    EXPECT_EQ(Effects("TakeDamage_0"), 1);
    // One from the enemy and one from the barrier; the warrior's count above stays at 1.
    EXPECT_EQ(Effects("TakeDamage_1"), 2);
}

}  // namespace
