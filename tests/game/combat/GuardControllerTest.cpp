/*
 * Follows a warrior from its start values through the walk to its fight position, where it is
 * planted, or to a death on the way. Spawn only places a copy of the template; StartMe then gives
 * it a type and a destination, and stepping the world makes it walk. Joining the roster is left to
 * the test that needs it.
 */
#include <gtest/gtest.h>

#include "game/combat/GuardController.h"
#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

namespace {

// Warriors from the "SoldierBoy" template on a flat navigation mesh.
class GuardControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("units");
        world.Step();
    }
    GuardController& Spawn(const Vec3& at) {
        auto soldier = world.engine().assets().Get<Template>("SoldierBoy");
        return *world.scene().Instantiate(*soldier, at, Quat{1, 0, 0, 0}).Get<GuardController>();
    }
    TestWorld world;
};

TEST_F(GuardControllerTest, StartTakesThePerTypeValuesAndFacesTheFightPosition) {
    GuardController& warrior = Spawn({0, 0, 0});
    warrior.StartMe(2, {6, 0, 0});
    EXPECT_EQ(warrior.object().layer(), 3);
    EXPECT_EQ(warrior.transform().localScale(), Vec3(3.0f));
    EXPECT_EQ(warrior.object().Get<NavAgent>()->speed, 3.0f);
    EXPECT_EQ(FieldsOf(warrior)["_currentHP"], 8.0);
    EXPECT_NEAR(glm::dot(warrior.transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-5);
    EXPECT_TRUE(warrior.IsMovingFightPos);
    EXPECT_EQ(warrior.object().Get<NavAgent>()->destination(), Vec3(6, 0, 0));
}

TEST_F(GuardControllerTest, WalksToItsFightPositionAndPlantsItselfThereForGood) {
    GuardController& warrior = Spawn({0, 0, 0});
    warrior.StartMe(0, {0, 0, 8});
    world.Step(3);
    Animator& animator = *warrior.object().Get<Animator>();
    EXPECT_TRUE(animator.GetBool("IsRun"));
    EXPECT_TRUE(warrior.IsMovingFightPos);

    // The 8 units have to be covered in about 4 s, so an average speed under 2 would fail here.
    world.StepSeconds(4);
    EXPECT_FALSE(warrior.IsMovingFightPos);
    // The comparison is exact: a warrior that stops a little short of the point fails.
    EXPECT_EQ(warrior.transform().position(), Vec3(0, 0, 8));
    EXPECT_NEAR(math::AngleBetween(warrior.transform().rotation(), Quat{1, 0, 0, 0}), 0, 1e-3);
    EXPECT_FALSE(animator.GetBool("IsRun"));
    EXPECT_FALSE(warrior.object().Get<NavAgent>()->enabled());
    EXPECT_EQ(warrior.object().Get<PhysicsBody>()->constraints, PhysicsBody::FreezeAll);
    EXPECT_EQ(warrior.object().Get<PhysicsBody>()->velocity(), Vec3(0));
}

TEST_F(GuardControllerTest, AWarriorKilledOnTheWayDiesWhereItStands) {
    GameManager& gm = *GameManager::Instance;
    GuardController& warrior = Spawn({0, 0, 0});
    // At 20 units away the warrior is still walking when it is hit half a second later.
    warrior.StartMe(0, {0, 0, 20});
    // Put on the roster by hand, so that the empty list below shows that death took it off.
    gm.WarriorsList.emplace_back(&warrior);
    world.StepSeconds(0.5);
    // A type 0 warrior survives one point of damage and dies of the second.
    warrior.TakeDamage(1);
    EXPECT_TRUE(warrior._isAlive);
    warrior.TakeDamage(1);
    EXPECT_FALSE(warrior._isAlive);
    EXPECT_TRUE(gm.WarriorsList.empty());
    EXPECT_EQ(warrior.object().tag(), "DiedWarrior");
    EXPECT_TRUE(warrior.object().Get<Animator>()->GetBool("IsDie"));
    EXPECT_FALSE(warrior.object().Get<NavAgent>()->enabled());
    EXPECT_FALSE(warrior.object().Get<CapsuleCollider>()->enabled());

    // Taken at the moment of death: with the agent off and the physics body removed, the corpse
    // must not drift from here until it vanishes.
    const Vec3 where = warrior.transform().position();
    Ref<SceneObject> body(&warrior.object());
    world.Step();
    EXPECT_EQ(warrior.object().Get<PhysicsBody>(), nullptr);
    world.StepSeconds(2.9);
    ASSERT_TRUE(body.alive());
    EXPECT_EQ(body->transform().position(), where);
    world.StepSeconds(0.2);
    EXPECT_FALSE(body.alive());
}

}  // namespace
