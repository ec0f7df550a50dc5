/*
 * Plays feedback bundles at a target in a test world and checks what reached the audio, the
 * vibration and the scene, once with every part filled in and once with none.
 */
#include <gtest/gtest.h>

#include "platform/core/FeedbackPlayer.h"
#include "tests/support/TestWorld.h"

namespace {

// The template is made in code, so the test needs no asset file.
std::shared_ptr<Template> SparkTemplate() {
    auto t = std::make_shared<Template>();
    t->name = "Spark";
    t->file = "Spark (made in code)";
    t->document = nlohmann::json::parse(R"({"objects": [{"path": "Spark"}]})");
    return t;
}

class FeedbackPlayerTest : public ::testing::Test {
protected:
    // The cast is to a reference, so it throws std::bad_cast if the engine holds another kind of
    // audio.
    SilentAudio& audio() { return dynamic_cast<SilentAudio&>(world.engine().audio()); }
    TestWorld world;
};

TEST_F(FeedbackPlayerTest, PlaysSoundVibrationAndEffectAtTheTarget) {
    SceneObject& at = world.Create("Target");
    at.transform().SetPosition({3, 1, -2});
    FeedbackPlayer feedback;
    feedback.sound = "pop";
    feedback.vibrationMilliseconds = 40;
    feedback.effect = AssetRef<Template>(SparkTemplate());
    feedback.effectLifetime = 0.5f;

    feedback.play(at.transform());

    EXPECT_EQ(feedback.plays(), 1);
    EXPECT_EQ(audio().played, 1);
    EXPECT_EQ(world.vibration().count, 1);
    EXPECT_EQ(world.vibration().lastMilliseconds, 40);
    SceneObject* spark = world.scene().Find("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->transform().position(), Vec3(3, 1, -2));
    // The reference is taken while the effect lives, because the raw pointer may not be used to
    // ask about it afterwards.
    Ref<SceneObject> sparkRef(spark);
    // 0.6 s is just past the effect's lifetime of 0.5 s.
    world.StepSeconds(0.6);
    EXPECT_FALSE(sparkRef.alive());
}

TEST_F(FeedbackPlayerTest, AnEmptyBundleOnlyCountsThePlay) {
    SceneObject& at = world.Create("Target");
    FeedbackPlayer feedback;
    feedback.play(at.transform());
    feedback.play(at.transform());
    EXPECT_EQ(feedback.plays(), 2);
    EXPECT_EQ(audio().played, 0);
    EXPECT_EQ(world.vibration().count, 0);
    // The target is the one object left: two empty plays created nothing.
    EXPECT_EQ(world.scene().objectCount(), 1u);
}

}  // namespace
