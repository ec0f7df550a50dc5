/*
 * Clicks the buttons of a loaded scene and checks what their bound operations do to the coin
 * counter, hidden objects, scales, rotation and an animator flag. A click looks up its button by
 * name, runs the operation with the button's text argument, and the effects are then read back
 * from the scene, at once or after time has been stepped. The last test swaps in malformed
 * arguments and expects a log message and an unchanged scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/player/Player.h"
#include "platform/base/Log.h"
#include "platform/render/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

// Operations the game offers to events bound in a scene, run the way a scene runs them: by
// name, from the buttons of a fixture.
namespace {

class SceneEvents : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("scene_events");
        world.Step();
    }
    // Dereferences the result directly, so the path must exist in the fixture; ButtonAt likewise
    // needs a Button on the object it names.
    SceneObject& Find(const std::string& path) { return *world.scene().FindByPath(path); }
    Button& ButtonAt(const std::string& name) { return *Find("Buttons/" + name).Get<Button>(); }
    // True does not mean the operation succeeded: a click whose argument is rejected returns true
    // as well.
    bool Click(const std::string& name) { return ButtonAt(name).Click(); }
    std::string Coins() { return Find("Canvas/Coins").Get<Text>()->text; }
    // Looks at the direct children of the canvas and adds one for each whose name matches, so
    // deeper objects are not counted.
    int CoinImages() {
        int n = 0;
        for (Transform* c : Find("Canvas").transform().children()) n += c->object().name() == "CoinImage";
        return n;
    }
    float ScaleOf(const std::string& path) { return Find(path).transform().localScale().x; }

    TestWorld world;
};

TEST_F(SceneEvents, TheLevelManagersCoinOperationsRunFromButtons) {
    EXPECT_EQ(Coins(), "0");
    EXPECT_TRUE(Click("AddCoins"));
    EXPECT_EQ(Coins(), "3");
    // The coin image goes under the counter's parent; the position, given or not, is not used.
    EXPECT_TRUE(Click("SpawnCoin"));
    EXPECT_TRUE(Click("SpawnCoinAt"));
    world.Step();
    EXPECT_EQ(CoinImages(), 2);
}

TEST_F(SceneEvents, ADelayedStartHidesItsTargetAndRunsTheBoundOperationWhenItShowsItAgain) {
    SceneObject& sign = Find("Props/Main Sign");
    EXPECT_TRUE(Click("Hide"));
    EXPECT_FALSE(sign.activeSelf());
    world.StepSeconds(0.55);
    EXPECT_TRUE(sign.activeSelf());
    // This button binds no follow-up operation, so showing the sign again must not pay anything.
    EXPECT_EQ(Coins(), "0");

    EXPECT_TRUE(Click("HideThenPay"));
    EXPECT_FALSE(sign.activeSelf());
    // The checks at 0.45 s and 0.55 s bracket the delay. The coins must arrive when the sign
    // returns, not at the click.
    world.StepSeconds(0.45);
    EXPECT_FALSE(sign.activeSelf());
    EXPECT_EQ(Coins(), "0");
    world.StepSeconds(0.1);
    EXPECT_TRUE(sign.activeSelf());
    EXPECT_EQ(Coins(), "2");
}

TEST_F(SceneEvents, PopsAndASpinRunFromButtons) {
    // The box stands at scale 2: a pop of 1.5 over 0.5 s peaks at 3, a double pop of 2 over
    // 0.9 s at 4 and settles at 2 after 2.4 s.
    struct Case {
        const char* button;
        double peakAt;
        float peak;
        double endAt;
    };
    for (const Case& c : {Case{"Pop", 0.5, 3, 1.05}, Case{"DoublePop", 0.9, 4, 2.45}}) {
        SCOPED_TRACE(c.button);
        SceneEvents::TearDown();
        // Loads the fixture again, so the second case works on a fresh box instead of the one
        // already popped.
        SetUp();
        EXPECT_TRUE(Click(c.button));
        // The click itself sets the small starting scale, before any frame has run.
        EXPECT_FLOAT_EQ(ScaleOf("Props/Box"), 0.25f);
        // Stops one frame short of the peak, and the frame is added back in the second wait, so
        // the two together last exactly endAt: for Pop, 1.05 s.
        world.StepSeconds(c.peakAt - TestWorld::kFrame);
        EXPECT_NEAR(ScaleOf("Props/Box"), c.peak, 0.05f);
        world.StepSeconds(c.endAt - c.peakAt + TestWorld::kFrame);
        EXPECT_NEAR(ScaleOf("Props/Box"), 2.0f, 1e-4f);
    }
    // Runs in the scene left by the last case. By 1.05 s the mill must have reached its quarter
    // turn about the vertical axis.
    EXPECT_TRUE(Click("Spin"));
    world.StepSeconds(1.05);
    EXPECT_NEAR(Find("Props/Mill").transform().eulerAngles().y, 90, 0.05);
}

TEST_F(SceneEvents, TheCharacterCheersFromAButton) {
    EXPECT_TRUE(Click("Cheer"));
    // No frame is stepped in between, so the flag has to be set during the click.
    EXPECT_TRUE(Find("Player/Model").Get<Animator>()->GetBool("IsWin"));
}

TEST_F(SceneEvents, AKnownOperationWithABadArgumentSaysSoAndDoesNothing) {
    // The rows cover words where numbers belong, an empty text, an unknown path, too few or too
    // many parts, a rotation with a missing component and an unknown option word.
    const std::pair<const char*, const char*> cases[] = {
        {"AddCoins", "three"},
        {"AddCoins", ""},
        {"SpawnCoinAt", "1 2"},
        {"Hide", "Props/Nowhere, 0.5"},
        {"Hide", "Props/Main Sign, soon"},
        {"HideThenPay", "Props/Main Sign, 0.5, Level"},
        {"Pop", "Props/Box, 0.5"},
        {"Pop", "Props/Box, 0.5, 1.5, 7"},
        {"Spin", "Props/Mill, 1, 0 90, false"},
        {"Spin", "Props/Mill, 1, 0 90 0, sideways"},
        {"Cheer", "yes"},
    };
    for (auto [button, argument] : cases) {
        SCOPED_TRACE(std::string(button) + " '" + argument + "'");
        // Replaces the argument stored on the button but keeps its operation. One world serves
        // every row, so a side effect of one row would also upset the checks of later ones.
        ButtonAt(button).argument = argument;
        logging::Capture log;
        EXPECT_TRUE(Click(button));
        // Matches a word common to the messages of every operation; the first logged line is
        // printed if the check fails.
        EXPECT_TRUE(log.Contains("takes")) << (log.lines().empty() ? "" : log.lines()[0].text);
        // Lets a second pass so that delayed effects, such as a payment due after 0.5 s, would
        // have shown up by now.
        world.StepSeconds(1);
        EXPECT_EQ(Coins(), "0");
        EXPECT_EQ(CoinImages(), 0);
        EXPECT_TRUE(Find("Props/Main Sign").activeSelf());
        // Compared exactly, without a tolerance, because the box must never have been touched, not
        // merely have settled back.
        EXPECT_EQ(ScaleOf("Props/Box"), 2.0f);
        EXPECT_EQ(Find("Props/Mill").transform().rotation(), (Quat{1, 0, 0, 0}));
        EXPECT_FALSE(Find("Player/Model").Get<Animator>()->GetBool("IsWin"));
    }
}

}  // namespace
