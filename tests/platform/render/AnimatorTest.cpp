#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Animator.h"
#include "tests/support/TestWorld.h"

namespace {

// A unit with a body, an arm and a leg. States in priority order: dying tips the body over,
// an attack swings the arm down and back, running bobs the body and swings the leg, idle is the
// default; "grow" is only played by name; "wave" on layer 1 turns the arm on top of layer 0.
const char* kUnit = R"({"objects": [
  {"path": "Unit", "components": [{"type": "Animator", "fields": {"states": [
    {"name": "Die", "bool": "IsDie", "duration": 0.5, "tracks": [
      {"target": "Body", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [90, 0, 0]}]}]},
    {"name": "Attack", "trigger": "Attack", "duration": 0.4, "tracks": [
      {"target": "Body/Arm", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.2, "value": [90, 0, 0]},
                                     {"time": 0.4, "value": [0, 0, 0]}]}]},
    {"name": "Run", "bool": "IsRun", "loop": true, "duration": 0.5, "tracks": [
      {"target": "Body", "property": "localPosition",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.25, "value": [0, 0.2, 0]}, {"time": 0.5, "value": [0, 0, 0]}]},
      {"target": "Leg", "keys": [{"time": 0, "value": [30, 0, 0]}, {"time": 0.25, "value": [-30, 0, 0]},
                                 {"time": 0.5, "value": [30, 0, 0]}]}]},
    {"name": "Idle", "default": true, "loop": true},
    {"name": "grow", "duration": 1, "tracks": [
      {"target": "Body", "property": "localScale", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 1, 1]}]}]},
    {"name": "wave", "layer": 1, "bool": "IsWaving", "loop": true, "duration": 1, "tracks": [
      {"target": "Body/Arm", "keys": [{"time": 0, "value": [0, 0, 45]}, {"time": 1, "value": [0, 0, 45]}]}]}
  ]}}]},
  {"path": "Unit/Body", "localPosition": [0, 1, 0], "localScale": [2, 2, 2]},
  {"path": "Unit/Body/Arm", "localPosition": [0.5, 0, 0], "localEulerAngles": [0, 0, 10]},
  {"path": "Unit/Leg", "localPosition": [0.2, -1, 0]}
]})";

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAnimatorComponent();
        scenefile::Build(world.scene(), nlohmann::json::parse(kUnit), "unit");
        animator = world.scene().FindFirst<Animator>();
        ASSERT_NE(animator, nullptr);
        body = &world.scene().FindByPath("Unit/Body")->transform();
        arm = &world.scene().FindByPath("Unit/Body/Arm")->transform();
        leg = &world.scene().FindByPath("Unit/Leg")->transform();
        world.Step();
    }
    // Angle of a child's rotation from its rest rotation turned by `euler` about its own axes.
    static float Off(const Transform& t, const Quat& rest, const Vec3& euler) {
        return math::AngleBetween(t.localRotation(), rest * math::FromEuler(euler));
    }

    TestWorld world;
    Animator* animator = nullptr;
    Transform *body = nullptr, *arm = nullptr, *leg = nullptr;
    const Quat armRest = math::FromEuler({0, 0, 10});
};

TEST_F(AnimatorTest, BoolPicksALoopingStateAndClearingItRestoresTheRestPose) {
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetBool("IsRun", true);
    EXPECT_TRUE(animator->GetBool("IsRun"));
    world.Step(16);  // entered, then a quarter of the cycle
    EXPECT_EQ(animator->currentState(), "Run");
    ExpectNear(body->localPosition(), {0, 1.2f, 0});
    EXPECT_LT(Off(*leg, Quat(1, 0, 0, 0), {-30, 0, 0}), 0.1f);
    world.Step(30);  // a whole cycle later: the same pose again
    ExpectNear(body->localPosition(), {0, 1.2f, 0});

    animator->SetBool("IsRun", false);
    world.Step();
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(body->localPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(leg->localRotation(), Quat(1, 0, 0, 0));
}

TEST_F(AnimatorTest, TriggerPlaysOnceThenHandsBackToWhatHolds) {
    animator->SetTrigger("Attack");
    world.Step(13);
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_LT(Off(*arm, armRest, {90, 0, 0}), 0.1f);  // the arm is down, about its own axes
    world.Step(12);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(arm->localRotation(), armRest);
    world.Step(60);  // consumed: it does not come back
    EXPECT_EQ(animator->currentState(), "Idle");

    // While running, an attack (listed before Run) plays through and running resumes.
    animator->SetBool("IsRun", true);
    world.Step(5);
    animator->SetTrigger("Attack");
    world.Step();
    EXPECT_EQ(animator->currentState(), "Attack");
    world.Step(24);
    EXPECT_EQ(animator->currentState(), "Run");
}

TEST_F(AnimatorTest, AHigherStateCutsInAndANonLoopingBoolStateHoldsItsLastPose) {
    animator->SetBool("IsRun", true);
    world.Step(10);
    animator->SetBool("IsDie", true);
    animator->SetTrigger("Attack");  // Die is listed first: the attack waits
    world.Step(90);
    EXPECT_EQ(animator->currentState(), "Die");
    EXPECT_LT(Off(*body, Quat(1, 0, 0, 0), {90, 0, 0}), 0.1f);
    EXPECT_EQ(body->localPosition(), Vec3(0, 1, 0));  // Run's bob is gone
    EXPECT_EQ(leg->localRotation(), Quat(1, 0, 0, 0));
    animator->ResetTrigger("Attack");
    animator->SetBool("IsDie", false);
    animator->SetBool("IsRun", false);
    world.Step();
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, AnAnimatorAtRestWaitsForAChangeAndThenShowsIt) {
    animator->SetBool("IsDie", true);
    world.Step(40);  // played through: the pose can no longer change
    const Quat fallen = body->localRotation();
    EXPECT_LT(Off(*body, Quat(1, 0, 0, 0), {90, 0, 0}), 0.1f);
    // At rest it writes nothing, so a move from elsewhere stays while nothing changes...
    body->SetLocalRotation(Quat(1, 0, 0, 0));
    animator->SetBool("IsDie", true);  // the same value is no change
    world.Step(5);
    EXPECT_EQ(body->localRotation(), Quat(1, 0, 0, 0));
    // ...and any change of a parameter brings the Animator back, with its pose.
    animator->SetBool("IsRun", true);
    world.Step();
    EXPECT_EQ(animator->currentState(), "Die");
    EXPECT_EQ(body->localRotation(), fallen);

    // Each way in wakes it: a bool, a trigger, Play.
    animator->SetBool("IsRun", false);
    animator->SetBool("IsDie", false);
    world.Step(10);
    EXPECT_EQ(animator->currentState(), "Idle");
    animator->SetTrigger("Attack");
    world.Step();
    EXPECT_EQ(animator->currentState(), "Attack");
    world.Step(40);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(arm->localRotation(), armRest);
    animator->Play("grow", 0, 0.5f);
    world.Step();
    ExpectNear(body->localScale(), {1, 1, 1}, 1e-3f);
    world.Step(60);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(body->localScale(), Vec3(2, 2, 2));
}

TEST_F(AnimatorTest, PlayStartsAStateByNameFromANormalisedTime) {
    animator->Play("grow", 0, 0);
    world.Step();
    ExpectNear(body->localScale(), {0, 0, 0});
    world.Step(30);
    ExpectNear(body->localScale(), {1, 1, 1}, 1e-3f);  // half of the rest scale 2
    world.Step(30);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(body->localScale(), Vec3(2, 2, 2));

    animator->Play("grow", 0, 0.75f);
    world.Step();
    ExpectNear(body->localScale(), {1.5f, 1.5f, 1.5f}, 1e-3f);
    animator->Play("grow", 0, 1);  // already played through: straight back
    world.Step();
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, LayersStackAndADisabledAnimatorHoldsItsPose) {
    animator->SetBool("IsRun", true);
    animator->SetBool("IsWaving", true);
    world.Step(16);
    EXPECT_EQ(animator->currentState(1), "wave");
    EXPECT_LT(Off(*arm, armRest, {0, 0, 45}), 0.1f);
    ExpectNear(body->localPosition(), {0, 1.2f, 0});

    animator->SetEnabled(false);
    animator->SetBool("IsRun", false);
    world.Step(20);
    ExpectNear(body->localPosition(), {0, 1.2f, 0});
    animator->SetEnabled(true);
    world.Step();
    EXPECT_EQ(body->localPosition(), Vec3(0, 1, 0));
}

TEST_F(AnimatorTest, TimeScaleZeroHoldsTheMotion) {
    animator->SetBool("IsRun", true);
    world.Step(8);
    const Vec3 pose = body->localPosition();
    world.engine().time().SetTimeScale(0);
    world.Step(30);
    EXPECT_EQ(body->localPosition(), pose);
}

TEST(Animator, BadDataWarnsAndTheRestStillRuns) {
    TestWorld world;
    RegisterAnimatorComponent();
    logging::Capture log;
    scenefile::Build(world.scene(), nlohmann::json::parse(R"({"objects": [
      {"path": "Wheat", "components": [{"type": "Animator", "fields": {"states": [
        {"name": "wheat_grow", "tracks": [
          {"target": "nope", "property": "localScale", "keys": [{"time": 0, "value": [0, 0, 0]}]},
          {"target": "model", "property": "size", "keys": [{"time": 0, "value": [0, 0, 0]}]},
          {"target": "model", "property": "localScale",
           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 1, 1]}]}]}]}}]},
      {"path": "Wheat/model"}]})"),
                     "wheat");
    EXPECT_TRUE(log.Contains("no child 'nope'"));
    EXPECT_TRUE(log.Contains("unknown property 'size'"));
    Animator& a = *world.scene().FindFirst<Animator>();
    a.Play("missing");
    EXPECT_TRUE(log.Contains("no state 'missing'"));
    a.Play("wheat_grow");
    world.Step(31);
    ExpectNear(world.scene().FindByPath("Wheat/model")->transform().localScale(), {0.5f, 0.5f, 0.5f}, 1e-3f);
}

}  // namespace
