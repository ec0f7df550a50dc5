/*
 * Drives single enemies through their start values, death and turning, on a small fixture that
 * supplies the game manager. MakeEnemy only assembles the object: a test then calls StartEnemy to
 * give it a type, and EnemySpawned where the roster matters. Time moves only when a test steps the
 * world, so the delays are checked just before and just after they run out.
 */
#include <gtest/gtest.h>

#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/flow/GameManager.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

namespace {

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("units");
        world.Step();
    }
    // An enemy as the wave spawner would make it, built in code.
    Enemy& MakeEnemy(const Vec3& at) {
        SceneObject& o = world.Create("Enemy");
        o.SetTag("Enemy");
        o.transform().SetPosition(at);
        o.Add<Animator>();
        o.Add<NavAgent>();
        o.Add<PhysicsBody>().isKinematic = true;
        o.Add<CapsuleCollider>();
        Enemy& enemy = o.Add<Enemy>();
        // The reference is set by hand, as no template is used here; the death test reads IsDie
        // through it.
        enemy.animator = o.Get<Animator>();
        return enemy;
    }
    TestWorld world;
};

TEST_F(EnemyTest, StartTakesThePerTypeValues) {
    Enemy& enemy = MakeEnemy({0, 0, 0});
    enemy.StartEnemy(2);
    EXPECT_EQ(enemy.object().Get<NavAgent>()->speed, 6.0f);
    EXPECT_EQ(FieldsOf(enemy)["_currentHP"], 5.0);
    EXPECT_EQ(enemy.transform().localScale(), Vec3(3.0f));
}

TEST_F(EnemyTest, ADeadEnemyLeavesTheRosterDropsItsBodyAndGoesThreeSecondsLater) {
    GameManager& gm = *GameManager::Instance;
    Enemy& enemy = MakeEnemy({0, 0, 0});
    enemy.StartEnemy(1);
    gm.EnemySpawned(enemy);
    Enemy& other = MakeEnemy({5, 0, 0});
    other.StartEnemy(0);
    gm.EnemySpawned(other);

    enemy.TakeDamage(3);
    EXPECT_FALSE(enemy._isAlive);
    ASSERT_EQ(gm.EnemiesList.size(), 1u);
    EXPECT_EQ(gm.EnemiesList[0].get(), &other);
    EXPECT_EQ(enemy.object().tag(), "DiedEnemy");
    EXPECT_TRUE(enemy.animator->GetBool("IsDie"));
    EXPECT_FALSE(enemy.object().Get<NavAgent>()->enabled());
    EXPECT_FALSE(enemy.object().Get<CapsuleCollider>()->enabled());
    // The Ref can tell that the object is gone, where the plain enemy reference would dangle.
    Ref<SceneObject> corpse(&enemy.object());
    world.Step();
    EXPECT_EQ(corpse->Get<PhysicsBody>(), nullptr);
    // One step and 2.9 s stay short of the three seconds; 0.2 s more passes them.
    world.StepSeconds(2.9);
    EXPECT_TRUE(corpse.alive());
    world.StepSeconds(0.2);
    EXPECT_FALSE(corpse.alive());
}

// Units turn by at most game time times their rate per call, not frame time.
TEST_F(EnemyTest, UnitsTurnFasterTheLongerTheGameHasRun) {
    Transform& target = world.Create("Target").transform();
    target.SetPosition({10, 3, 0});  // a quarter turn to the right, and higher: the turn stays flat
    Enemy& enemy = MakeEnemy({0, 0, 0});
    enemy.StartEnemy(0);
    SceneObject& w = world.Create("Warrior");
    GuardController& warrior = w.Add<GuardController>();

    struct Unit {
        const char* name;
        Transform& transform;
        std::function<void()> look;
        float rate;
    };
    Unit units[] = {{"enemy", enemy.transform(), [&] { enemy.LookAt(target); }, 10},
                    {"warrior", warrior.transform(), [&] { warrior.LookAt(target); }, 25}};
    const float T = static_cast<float>(world.now());
    // The target is 90 degrees away, so the turn equals T times the rate only while that is
    // smaller. At T = 0.1 the enemy would turn 1 degree and the warrior 2.5.
    ASSERT_LT(T * 25, 90);
    for (Unit& u : units) {
        SCOPED_TRACE(u.name);
        u.look();
        EXPECT_NEAR(math::AngleBetween(u.transform.rotation(), Quat{1, 0, 0, 0}), T * u.rate, 1e-2);
    }
    // After 18.5 s even the enemy's limit is 185 degrees, so one call completes the quarter turn.
    world.StepSeconds(18.5);
    for (Unit& u : units) {
        SCOPED_TRACE(u.name);
        // Undoes the first partial turn, so that this single call has to cover the full 90
        // degrees.
        u.transform.SetRotation(Quat{1, 0, 0, 0});
        u.look();
        EXPECT_NEAR(glm::dot(u.transform.forward(), Vec3(1, 0, 0)), 1.0f, 1e-5);
    }
}

}  // namespace
