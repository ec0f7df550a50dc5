/*
 * Drives a menu view through Show and Hide with fixed frame times and checks its canvas group's
 * alpha and input flags at chosen moments. The fixture's handlers append a word to one string for
 * each event, so a single comparison checks the events' order and number. The expected alphas rest
 * on a default fade-in of 0.3 s.
 */
#include <gtest/gtest.h>

#include "tests/kit/Views/ViewsScene.h"

namespace {

class FadingView : public ::testing::Test {
protected:
    void SetUp() override {
        view = &ui.AddView<MainMenuView>("Menu");
        group = view->m_Group.get();
        view->OnShow += [this] { events += "show "; };
        view->OnHide += [this] { events += "hide "; };
        view->OnTransitionFinished += [this] { events += "done "; };
        ui.world.Step();
    }
    void ExpectGroup(float alpha, bool interactive, const char* when) {
        EXPECT_NEAR(group->alpha, alpha, 1e-4f) << when;
        EXPECT_EQ(group->interactable, interactive) << when;
        EXPECT_EQ(group->blocksRaycasts, interactive) << when;
    }
    ViewsScene ui;
    MainMenuView* view = nullptr;
    CanvasGroup* group = nullptr;
    std::string events;
};

TEST_F(FadingView, StartsHiddenFadesInOverItsDurationAndThenTakesInput) {
    ExpectGroup(0, false, "at start");
    view->Show();
    EXPECT_EQ(events, "show ");
    // Three frames of 0.05 s are half of the 0.3 s fade. Input stays off until the fade has
    // finished.
    ui.world.StepSeconds(0.15, 0.05f);
    ExpectGroup(0.5f, false, "half way in");
    ui.world.StepSeconds(0.2, 0.05f);
    ExpectGroup(1, true, "faded in");
    EXPECT_EQ(events, "show done ");
    ui.world.Step(10);
    EXPECT_EQ(events, "show done ");  // the end is reported once
}

TEST_F(FadingView, HideFadesOutAndIgnoresInputAtOnce) {
    view->m_FadeOutDuration = 1;
    view->Show();
    ui.world.StepSeconds(0.3, 0.05f);
    events.clear();
    view->Hide();
    // No frame has run since Hide, so alpha is still 1 while both input flags are already off.
    ExpectGroup(1, false, "hide starts");
    ui.world.StepSeconds(0.25, 0.05f);
    ExpectGroup(0.75f, false, "a quarter out");
    ui.world.StepSeconds(0.8, 0.05f);
    ExpectGroup(0, false, "faded out");
    EXPECT_EQ(events, "hide done ");
}

TEST_F(FadingView, HideOnAHiddenViewOnlyRaisesItsEvent) {
    view->Hide();
    ui.world.Step(30);
    // With nothing to fade there is no transition, and so no "done" even after 30 frames.
    EXPECT_EQ(events, "hide ");
    ExpectGroup(0, false, "still hidden");
    EXPECT_FALSE(view->inTransition());
}

TEST_F(FadingView, ANewShowDuringAFadeRestartsItFromTheBeginning) {
    view->Show();
    ui.world.StepSeconds(0.2, 0.05f);
    view->Show();
    ui.world.StepSeconds(0.05, 0.05f);
    // The first fade had reached 2/3. Carrying on would give 0.25 / 0.3 = 5/6; starting over gives
    // 0.05 / 0.3 = 1/6.
    ExpectGroup(1.0f / 6, false, "restarted");
}

TEST_F(FadingView, ZeroDurationsCompleteOnTheNextFrame) {
    view->m_FadeInDuration = view->m_FadeOutDuration = 0;
    view->Show();
    ui.world.Step();
    ExpectGroup(1, true, "shown");
    view->Hide();
    ui.world.Step();
    ExpectGroup(0, false, "hidden");
    EXPECT_EQ(events, "show done hide done ");
}

TEST_F(FadingView, DoesNotFadeWhileTimeStands) {
    view->Show();
    ui.world.engine().time().SetTimeScale(0);
    ui.world.Step(60);
    ExpectGroup(0, false, "time stopped");
    ui.world.engine().time().SetTimeScale(1);
    // The stopped frames add nothing to the fade, so it still needs its full 0.3 s; the extra
    // frame keeps rounding from leaving it just short.
    ui.world.StepSeconds(0.35, 0.05f);
    ExpectGroup(1, true, "time runs again");
}

}  // namespace
