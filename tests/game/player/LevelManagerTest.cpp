/*
 * Drives the level's start, its two counters and its pointer handling through a loaded scene,
 * reading results from the level object and the text on the canvas. Input tests queue events, step
 * the world, then read the touch info, since queued events are seen only when a frame runs.
 * Counter tests call the level directly and can check the text with no step between.
 */
#include <gtest/gtest.h>

#include "game/player/LevelManager.h"
#include "platform/base/Log.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

class LevelStart : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("level_start");
        level = world.scene().FindFirst<LevelManager>();
        carried = world.scene().FindByPath("Canvas/Carried")->Get<Text>();
        coins = world.scene().FindByPath("Canvas/Coins")->Get<Text>();
    }
    // The finger number tells touches apart; mouse events leave it at 0.
    void Queue(InputEvent::Kind kind, float x = 0, float y = 0, int finger = 0) {
        InputEvent e{kind, {x, y}, finger, {}};
        world.engine().input().Queue(e);
    }
    TestWorld world;
    // These point into the scene that `world` owns, so they must not outlive it or a reload. Each
    // test gets a fresh fixture, so no count carries over.
    LevelManager* level = nullptr;
    Text* carried = nullptr;
    Text* coins = nullptr;
};

TEST_F(LevelStart, OpensInPlayWithZeroedCountersAndTheHintHidden) {
    EXPECT_EQ(level->levelState(), LevelStateEnum::Ingame);
    EXPECT_EQ(coins->text, "0");
    EXPECT_EQ(carried->text, "00/40");
    EXPECT_FALSE(world.scene().FindByPath("Canvas/TapHint")->activeSelf());
}

TEST_F(LevelStart, CarriedItemTextIsZeroPaddedToTwoDigits) {
    // The amounts add up: 7, then 7 + 116 = 123. Two digits is a minimum width, so 123 is written
    // whole, and going past the 40 does not stop the count.
    const std::pair<int, const char*> cases[] = {{7, "07/40"}, {116, "123/40"}};
    int total = 0;
    for (auto [add, text] : cases) {
        for (int i = 0; i < add; ++i) level->AddWheat(1);
        total += add;
        EXPECT_EQ(carried->text, text) << total;
    }
}

TEST_F(LevelStart, CounterPulsesOverlapAndTheFirstToEndRestoresTheScale) {
    level->AddWheat(1);
    // The waits put the last check 0.52 s after the first pulse began but only 0.27 s after the
    // second, so the two can be told apart.
    world.StepSeconds(0.25);
    level->AddWheat(1);
    EXPECT_EQ(carried->transform().localScale(), Vec3(1.3f));
    world.StepSeconds(0.27);  // the first pulse ends; the second still waits
    EXPECT_EQ(carried->transform().localScale(), Vec3(1));
}

TEST_F(LevelStart, CoinCounterIsCappedAt9999) {
    level->AddCoins(5000);
    // The sum is 10000, just one above the cap.
    level->AddCoins(5000);
    EXPECT_EQ(coins->text, "9999");
    EXPECT_EQ(coins->color, (Color{1, 0, 0, 1}));
}

TEST_F(LevelStart, PhaseFallsBackToCanceledWithoutInput) {
    world.Step(3);
    EXPECT_EQ(level->touchInfo().Phase, TouchPhase::Canceled);
}

TEST_F(LevelStart, AnyTouchHidesTheMouseForThatFrame) {
    Queue(InputEvent::Kind::MouseDown, 100, 100);
    Queue(InputEvent::Kind::TouchBegan, 500, 600, 3);
    world.Step();
    EXPECT_EQ(level->touchInfo().Phase, TouchPhase::Began);
    EXPECT_EQ(level->touchInfo().StartPos, Vec3(500, 600, 0));
    world.Step();  // the finger stays: stationary; the held mouse is still ignored
    EXPECT_EQ(level->touchInfo().Phase, TouchPhase::Stationary);
}

TEST_F(LevelStart, PressAndReleaseInOneFrameEndWithTheStartOfThePress) {
    Queue(InputEvent::Kind::MouseDown, 200, 300);
    Queue(InputEvent::Kind::MouseUp, 200, 300);
    world.Step();
    EXPECT_EQ(level->touchInfo().Phase, TouchPhase::Ended);
    EXPECT_EQ(level->touchInfo().StartPos, Vec3(200, 300, 0));
    EXPECT_EQ(level->levelState(), LevelStateEnum::Ingame);  // a release in play changes nothing
}

TEST_F(LevelStart, DragGivesScreenAndWorldDirections) {
    Queue(InputEvent::Kind::MouseDown, 540, 960);
    world.Step();
    const TouchInfo start = level->touchInfo();
    EXPECT_NEAR(glm::length(start.StartPosWorld), 1.0f, 1e-4);
    Queue(InputEvent::Kind::MouseMove, 640, 960);
    world.Step();
    const TouchInfo moved = level->touchInfo();
    EXPECT_EQ(moved.Phase, TouchPhase::Moved);
    // Screen direction is in pixels from the press: 640 - 540 = 100, not normalised.
    EXPECT_EQ(moved.Direction, Vec3(100, 0, 0));
    EXPECT_GT(moved.DirectionWorld.x, 0.0f);  // screen right is world +x for this camera
}

TEST(LevelStartFailure, WithoutPlayerTheLevelSaysSoAndStaysOutOfPlay) {
    TestWorld w;
    // The capture must exist before the component is added, because the message is checked before
    // any frame has run.
    logging::Capture log;
    auto& lm = w.Create("Level").Add<LevelManager>();
    EXPECT_TRUE(log.Contains("\"Player\""));
    EXPECT_EQ(lm.levelState(), LevelStateEnum::WaitingTap);
    w.Step(2);  // and nothing crashes afterwards
}

}  // namespace
