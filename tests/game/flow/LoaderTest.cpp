/*
 * Covers three small pieces of the game flow. Loader sets the frame rate and may move on to
 * another scene, MyController::DelayedStart hides an object for a time, and FPSCounter draws a
 * text overlay. Scenes are mostly built from short JSON strings, so each test states the fields it
 * depends on. The overlay is checked through a recording GUI pass that collects labels and boxes
 * instead of drawing them, and the tests choose the frame times so that the smoothed value can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include "game/flow/FPSCounter.h"
#include "game/flow/Loader.h"
#include "game/flow/MyController.h"
#include "platform/base/Log.h"
#include "platform/ui/UiDrawList.h"
#include "tests/support/TestWorld.h"

namespace {

std::string LoaderScene(int levelIndex, int refreshRate) {
    return R"({"objects": [{"path": "Loader", "components": [{"type": "Loader", "fields": {"_levelIndex": )" +
           std::to_string(levelIndex) + R"(, "_refreshRate": )" + std::to_string(refreshRate) + "}}]}]}";
}

// Index 0 is a valid entry of the build list, so staying put shows that the loader treats 0 like a
// negative index, as no level at all.
TEST(Loader, SetsTheFrameRateAndStaysWithoutALevelIndex) {
    for (int index : {0, -1}) {
        TestWorld world;
        world.engine().SetBuildList({"Level1", "Level1"});
        world.Build(LoaderScene(index, 30));
        // Checked before any Step: the frame rate is already set once the scene is built.
        EXPECT_EQ(world.engine().time().targetFrameRate(), 30);
        Scene* before = &world.scene();
        world.Step(3);
        EXPECT_EQ(&world.scene(), before) << index;
        EXPECT_NE(world.scene().FindFirst<Loader>(), nullptr);
    }
}

TEST(Loader, MovesOnToTheSceneOfItsBuildIndexAfterItsFirstFrame) {
    TestWorld world;
    world.engine().SetBuildList({"Menu", "Level1"});
    world.Build(LoaderScene(1, 60));
    // The loader does not switch while its scene is being built. The change shows after one frame,
    // and the frame rate it set outlives it.
    EXPECT_EQ(world.scene().name(), "Test");
    world.Step();
    EXPECT_EQ(world.scene().name(), "Level1");
    EXPECT_EQ(world.scene().FindFirst<Loader>(), nullptr);
    EXPECT_EQ(world.engine().time().targetFrameRate(), 60);
}

TEST(Loader, AnIndexPastTheBuildListKeepsTheSceneAndSaysWhy) {
    TestWorld world;
    world.engine().SetBuildList({"Level1"});
    world.Build(LoaderScene(3, 60));
    logging::Capture log;
    world.Step(2);
    EXPECT_EQ(world.scene().name(), "Test");
    EXPECT_TRUE(log.Contains("no scene with build index 3"));
}

// The controller has had a frame before a test begins, so DelayedStart finds it ready to run the
// wait.
class DelayedStart : public ::testing::Test {
protected:
    void SetUp() override {
        world.Create("Controller").Add<MyController>();
        world.Step();
    }
    TestWorld world;
};

TEST_F(DelayedStart, HidesTheTargetForItsTimeThenShowsItAndCallsBack) {
    SceneObject& target = world.Create("Target");
    int calls = 0;
    MyController::DelayedStart(&target, 1.0f, [&] { ++calls; });
    EXPECT_FALSE(target.activeSelf());
    // Samples at 0.9 s and 1.05 s bracket the delay of 1 s. The two further seconds make sure the
    // callback does not repeat.
    world.StepSeconds(0.9);
    EXPECT_FALSE(target.activeSelf());
    EXPECT_EQ(calls, 0);
    world.StepSeconds(0.15);
    EXPECT_TRUE(target.activeSelf());
    EXPECT_EQ(calls, 1);
    world.StepSeconds(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayedStart, AnInactiveTargetStaysHiddenUntilTheEndAndNoCallbackIsNeeded) {
    SceneObject& target = world.Create("Target");
    target.SetActive(false);
    SceneObject& other = world.Create("Other");
    // Two waits overlap on one controller. At 0.6 s the 0.5 s target is shown while the other is
    // still hidden, and at 1.1 s both are visible.
    MyController::DelayedStart(&target, 0.5f);
    MyController::DelayedStart(&other, 1.0f);
    world.StepSeconds(0.3);
    EXPECT_FALSE(target.activeSelf());
    world.StepSeconds(0.3);
    EXPECT_TRUE(target.activeSelf());
    EXPECT_FALSE(other.activeSelf());
    world.StepSeconds(0.5);
    EXPECT_TRUE(other.activeSelf());
}

TEST_F(DelayedStart, RunsOnTheFirstControllerAndEndsWithIt) {
    SceneObject& second = world.Create("Second");
    second.Add<MyController>();
    world.Step();
    EXPECT_NE(second.Get<MyController>(), nullptr);  // a later one is not destroyed

    SceneObject& target = world.Create("Target");
    MyController::DelayedStart(&target, 1.0f);
    // The wait belongs to the first controller and dies with it. The second is still there but
    // does not take over, so the target stays hidden for good.
    world.scene().Destroy(*world.scene().Find("Controller"));
    world.StepSeconds(2);
    EXPECT_FALSE(target.activeSelf());
}

// Kept out of the fixture above, whose SetUp adds a controller. Without one the call must not hide
// the target, as nothing would show it again.
TEST(DelayedStartAlone, WithoutAControllerLeavesTheTargetShownAndWarns) {
    TestWorld world;
    SceneObject& target = world.Create("Target");
    logging::Capture log;
    bool called = false;
    MyController::DelayedStart(&target, 1.0f, [&] { called = true; });
    EXPECT_TRUE(target.activeSelf());
    EXPECT_FALSE(called);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, logging::Level::Warning);
}

class FrameRateOverlay : public ::testing::Test {
protected:
    // Returns the labels by value because the recording pass lives only for this call. It can be
    // called repeatedly between steps.
    std::vector<RecordingGuiPass::Entry> Draw() {
        RecordingGuiPass gui;
        world.engine().Gui(gui);
        return gui.labels;
    }
    void Place(int fontSize) {
        world.Build(R"({"objects": [{"path": "FPS", "components": [{"type": "FPSCounter", "fields": {"_fontSize": )" +
                    std::to_string(fontSize) + "}}]}]}");
    }
    TestWorld world;
};

TEST_F(FrameRateOverlay, DrawsFourLinesOneFontSizeApart) {
    world.engine().time().SetTargetFrameRate(60);
    world.engine().time().SetVsyncCount(0);
    world.engine().screen() = {1280, 720};
    Place(20);
    // The smoothed time starts at 0 and closes a tenth of the gap per frame, so 300 frames bring
    // it to the real frame time for display purposes.
    world.Step(300);
    const auto labels = Draw();
    ASSERT_EQ(labels.size(), 4u);
    const char* texts[] = {"FPS: 16.7 ms (60 fps)", "FPS Limit: 60", "VSync: 0", "Width: 1280 Height: 720"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(labels[i].text, texts[i]);
        EXPECT_FLOAT_EQ(labels[i].rect.x, 10);
        // Lines start at 400 and follow one font size apart: 400, 420, 440, 460.
        EXPECT_FLOAT_EQ(labels[i].rect.y, 400 + 20.0f * i);
        EXPECT_FLOAT_EQ(labels[i].rect.width, 1280);
        EXPECT_FLOAT_EQ(labels[i].rect.height, 20);
        EXPECT_EQ(labels[i].style.fontSize, 20);
        EXPECT_EQ(labels[i].style.alignment, TextStyle::Align::UpperLeft);
        EXPECT_EQ(labels[i].style.color, (Color{0, 0, 0, 1}));
    }
}

TEST_F(FrameRateOverlay, WithFontSizeZeroAllLinesShareOneSpot) {
    Place(0);
    // A frame of zero length keeps the smoothed time at 0. The overlay then prints dashes, as a
    // rate of 1 / 0 has no value.
    world.Step(1, 0.0f);
    const auto labels = Draw();  // nothing measured yet
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].text, "FPS: 0.0 ms (-- fps)");
    for (const auto& l : labels) {
        EXPECT_FLOAT_EQ(l.rect.y, 400);
        EXPECT_EQ(l.style.fontSize, 0);
    }
}

TEST_F(FrameRateOverlay, SmoothsUnscaledTimeATenthOfTheWayEachFrame) {
    Place(10);
    // A time scale of 0 freezes game time, so a reading above zero proves that unscaled time is
    // measured.
    world.engine().time().SetTimeScale(0);
    world.Step(1, 0.1f);
    EXPECT_EQ(Draw()[0].text, "FPS: 10.0 ms (100 fps)");
    world.Step(1, 0.1f);
    // 10 + (100 - 10) / 10 = 19 ms, and 1000 / 19 rounds to 53.
    EXPECT_EQ(Draw()[0].text, "FPS: 19.0 ms (53 fps)");
}

TEST_F(FrameRateOverlay, OutlivesASceneLoadWithItsSmoothedTime) {
    Place(10);
    world.Step(200, 0.02f);
    world.engine().NewScene("Next");
    ASSERT_NE(world.scene().FindFirst<FPSCounter>(), nullptr);
    // A counter started afresh would read 2.0 ms after this one frame, a tenth of 20.
    world.Step(1, 0.02f);
    EXPECT_EQ(Draw()[0].text, "FPS: 20.0 ms (50 fps)");
}

TEST_F(FrameRateOverlay, AReloadOfItsSceneKeepsTheCounterThatCameThroughAndDropsTheTwin) {
    world.LoadFixture("frame_rate");
    world.Step(200, 0.02f);
    const FPSCounter* first = world.scene().FindFirst<FPSCounter>();
    // The fixture holds a counter of its own, so each reload brings a second one. The Step after
    // it gives the twin time to go, and two rounds show that they do not pile up.
    for (int retry = 0; retry < 2; ++retry) {
        world.engine().ReloadActiveScene();
        world.Step(1, 0.02f);
    }
    ASSERT_EQ(world.scene().FindAll<FPSCounter>().size(), 1u);
    EXPECT_EQ(world.scene().FindFirst<FPSCounter>(), first);
    const auto labels = Draw();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].text, "FPS: 20.0 ms (50 fps)");
}

}  // namespace

namespace {

// Set to count from the bottom, the four lines end that far above the screen's bottom edge, and
// a backing box lies behind them first.
TEST(FrameRateCorner, TheLinesSitInTheBottomCornerOnTheirBacking) {
    TestWorld world;
    world.engine().screen() = {540, 960};
    world.Build(R"({"objects": [{"path": "FPS", "components": [{"type": "FPSCounter", "fields": {
        "_fontSize": 24, "_top": 10, "_fromBottom": true, "_backing": [1, 1, 1, 0.75]}}]}]})");
    world.Step();
    RecordingGuiPass gui;
    world.engine().Gui(gui);
    ASSERT_EQ(gui.labels.size(), 4u);
    // Four lines of 24 take 96 pixels. With the margin of 10 the first starts at 854 and the last
    // ends at 950 of 960.
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(gui.labels[i].rect.y, 960 - 10 - 96 + 24.0f * i);
    ASSERT_EQ(gui.boxes.size(), 1u);
    const ScreenRect box = gui.boxes[0].first;
    EXPECT_LE(box.y, gui.labels[0].rect.y);
    EXPECT_GE(box.y + box.height, gui.labels[3].rect.y + 24);
    EXPECT_LE(box.y + box.height, 960);
    EXPECT_GE(box.width, 260);  // "Width: 540 Height: 960" at 24 pixels
}

}  // namespace
