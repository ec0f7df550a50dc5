/*
 * Exercises the failure, success, main menu, progression and virtual keyboard views, together with
 * the button hub that the first two use to pick which buttons are active. Most tests build a view
 * in code through ViewsScene and assign its widgets by hand; one loads the hub and its view from
 * scene data. They then call the view's public methods, or reach handlers by name through Invoke,
 * and read the result back from texts, images and active flags. Where a demo component drives the
 * view, the world has to be stepped before its effect shows.
 */
#include <gtest/gtest.h>

#include "kit/View-Failure/Demo/Scripts/DemoViewFailure.h"
#include "kit/View-VirtualKeyboard/Demo/Scripts/Demo_VirtualKeyboard.h"
#include "platform/base/Log.h"
#include "tests/kit/Views/ViewsScene.h"

namespace {

using Zephyr::Visual::UI::Button::ButtonHub;
using Zephyr::Visual::UI::Button::ButtonHubState;

// A hub on the view's panel with one button per state name, each on its own object.
ButtonHub& AddHub(ViewsScene& ui, Transform& panel, std::initializer_list<const char*> names) {
    // States are stored in the order of the names given, and the tests rely on that order when
    // they pass an index to Shown.
    ButtonHub& hub = panel.object().Add<ButtonHub>();
    for (const char* name : names) {
        ButtonHubState state;
        state.name = name;
        state.buttonHandlers.push_back(&ui.Element(std::string(name) + " button", &panel).object().Add<Button>());
        // Each state is hidden before it joins the hub, so the buttons begin inactive and an
        // active one can only come from a later Show.
        state.Hide();
        hub.states.push_back(state);
    }
    return hub;
}

// Looks at the first handler alone, so the state needs at least one, and it must not be empty.
bool Shown(ButtonHub& hub, size_t state) { return hub.states[state].buttonHandlers[0]->object().activeSelf(); }

TEST(ButtonHubStates, ShowsOneStateAtATimeByName) {
    ViewsScene ui;
    RectTransform& panel = ui.Element("Panel");
    ButtonHub& hub = AddHub(ui, panel.transform(), {"Revive", "Skip Level"});
    hub.Show("Revive");
    EXPECT_TRUE(Shown(hub, 0));
    EXPECT_FALSE(Shown(hub, 1));
    hub.Show("Skip Level");
    EXPECT_FALSE(Shown(hub, 0));
    EXPECT_TRUE(Shown(hub, 1));
    EXPECT_EQ(hub.GetCurrentStateButtons().size(), 1u);
    // An unknown name leaves the current state in place instead of clearing it.
    hub.Show("Nothing by that name");
    EXPECT_EQ(hub.currentStateName(), "Skip Level");
    hub.Hide();
    EXPECT_FALSE(Shown(hub, 1));
    EXPECT_TRUE(hub.GetCurrentStateButtons().empty());
    // The empty handler goes behind the real button, so Shown still reads a valid first entry
    // while Show has to walk over the empty one.
    hub.states[0].buttonHandlers.push_back({});  // a missing handler is skipped
    hub.Show("Revive");
    EXPECT_TRUE(Shown(hub, 0));
}

TEST(ButtonHubStates, ComeFromSceneDataWithTheViewThatUsesThem) {
    ViewsScene ui;
    // Hub and view sit on the same object, and the view refers to the hub by that object's path.
    // The data gives the group an alpha of 1 and both buttons an inactive state, so the alpha of 0
    // checked below is the view's doing, as is the button that Show activates.
    ui.world.Build(R"({"objects": [
      {"path": "Failure", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", "fields": {"alpha": 1}},
        {"type": "ButtonHub", "fields": {"states": [
          {"name": "Revive", "buttonHandlers": ["Failure/Revive"]},
          {"name": "Skip Level", "buttonHandlers": ["Failure/Skip"]}]}},
        {"type": "FailureView", "fields": {"m_Group": "Failure", "buttonHub": "Failure", "m_FadeInDuration": 0.5}}]},
      {"path": "Failure/Revive", "activeSelf": false, "components": [{"type": "RectTransform"}, {"type": "Button"}]},
      {"path": "Failure/Skip", "activeSelf": false, "components": [{"type": "RectTransform"}, {"type": "Button"}]}
    ]})");
    FailureView* view = FailureView::Instance();
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->m_Group->alpha, 0);  // hidden from its creation
    EXPECT_FLOAT_EQ(view->m_FadeInDuration, 0.5f);
    view->Show();
    const std::string state = view->buttonHub->currentStateName();
    // Show may pick either state, so the test accepts both and requires the two buttons to be
    // exact opposites.
    const bool revive = state == "Revive";
    EXPECT_TRUE(revive || state == "Skip Level");
    EXPECT_EQ(ui.world.scene().FindByPath("Failure/Revive")->activeSelf(), revive);
    EXPECT_EQ(ui.world.scene().FindByPath("Failure/Skip")->activeSelf(), !revive);
}

class FailureAndSuccess : public ::testing::Test {
protected:
    void SetUp() override {
        failure = &ui.AddView<FailureView>("Failure");
        failure->buttonHub = &AddHub(ui, failure->transform(), {"Revive", "Skip Level"});
        failure->icon = &ui.Picture("Icon", failure->transform());
        // One texture serves as both the revive and the reward sprite. The skip state gets no
        // sprite, which the blank icon check depends on.
        auto sprite = std::make_shared<Texture>();
        sprite->name = "revive";
        failure->spriteRevive = AssetRef<Texture>(sprite);
        success = &ui.AddView<SuccessView>("Success");
        success->buttonHub = &AddHub(ui, success->transform(), {"RewardedVideo"});
        success->icon = &ui.Picture("Icon", success->transform());
        success->spriteReward = failure->spriteRevive;
    }
    ViewsScene ui;
    FailureView* failure = nullptr;
    SuccessView* success = nullptr;
};

TEST_F(FailureAndSuccess, FailureOffersReviveOrSkipWithTheMatchingIcon) {
    int revives = 0, skips = 0;
    // The choice varies from call to call, so it is repeated until both outcomes can be expected.
    // If they were equally likely, 40 calls would miss one of them about once in 5e11 runs.
    for (int i = 0; i < 40; ++i) {
        failure->Show();
        ButtonHub& hub = *failure->buttonHub;
        Image& icon = *failure->icon;
        if (hub.currentStateName() == "Revive") {
            ++revives;
            EXPECT_TRUE(Shown(hub, 0) && !Shown(hub, 1));
            EXPECT_TRUE(icon.sprite);
            EXPECT_EQ(icon.color, (Color{1, 1, 1, 1}));
        } else {
            ++skips;
            EXPECT_EQ(hub.currentStateName(), "Skip Level");
            EXPECT_TRUE(!Shown(hub, 0) && Shown(hub, 1));
            // No sprite for the skip: the icon stays blank.
            EXPECT_FALSE(icon.sprite);
            EXPECT_EQ(icon.color, (Color{0, 0, 0, 0}));
        }
    }
    EXPECT_GT(revives, 0);
    EXPECT_GT(skips, 0);
}

TEST_F(FailureAndSuccess, SuccessAlwaysOffersTheRewardedVideo) {
    success->Show();
    EXPECT_EQ(success->buttonHub->currentStateName(), "RewardedVideo");
    EXPECT_TRUE(Shown(*success->buttonHub, 0));
    EXPECT_EQ(success->icon->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(success->inTransition());
}

TEST_F(FailureAndSuccess, WithoutAHubTheViewStillFadesIn) {
    failure->buttonHub = nullptr;
    // Half grey is neither the white of an icon with a sprite nor the transparent colour of a
    // blank one, so any write to the icon would show.
    failure->icon->color = Color{0.5f, 0.5f, 0.5f, 1};
    failure->Show();
    EXPECT_EQ(failure->icon->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    // Eight steps of 0.05 s give the fade enough time to finish at full alpha.
    ui.world.StepSeconds(0.4, 0.05f);
    EXPECT_FLOAT_EQ(failure->m_Group->alpha, 1);
}

TEST_F(FailureAndSuccess, ContinueAndRewardButtonsOnlyLogAPlaceholder) {
    logging::Capture log;
    EXPECT_TRUE(failure->Invoke("OnContinueButton", ""));
    EXPECT_TRUE(success->Invoke("OnRewardedVideoCompleted", "true"));
    // The count must hold before the first line is read, since an empty log would make that access
    // invalid.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "Write your code here");
    EXPECT_FALSE(failure->visible());
}

TEST(MainMenu, ShowsTheLevelAndABestScoreOnlyWhenThereIsOne) {
    ViewsScene ui;
    MainMenuView& menu = ui.AddView<MainMenuView>("Menu");
    menu.m_LevelText = &ui.Label("Level", menu.transform());
    menu.m_BestScoreText = &ui.Label("Best", menu.transform());
    menu.m_Title = &ui.Picture("Title", menu.transform());
    menu.Show(3, 0);
    EXPECT_EQ(menu.m_LevelText->text, "Level 3");
    // A best score of 0 counts as none and disables the label; the later call with 120 has to
    // enable it again, not just set its text.
    EXPECT_FALSE(menu.m_BestScoreText->enabled());
    menu.Show(4, 120);
    EXPECT_TRUE(menu.m_BestScoreText->enabled());
    EXPECT_EQ(menu.m_BestScoreText->text, "Best : 120");
    menu.SetTitleColor(Color{1, 0, 0, 1});
    EXPECT_EQ(menu.m_Title->color, (Color{1, 0, 0, 1}));
}

TEST(Progression, FillsTheBarByTheClampedShare) {
    ViewsScene ui;
    ProgressionView& view = ui.AddView<ProgressionView>("Progression");
    view.m_progressionBar = &ui.Picture("Bar", view.transform());
    struct Case {
        // 15 of 10 is 1.5 and is cut to 1, and -1 of 10 is cut to 0. A maximum of 0 or below logs
        // an error and fills the bar: 1 over -2 would be -0.5, yet the expected fill is 1.
        float progression, max, fill;
        bool error;
    } cases[] = {{5, 10, 0.5f, false}, {15, 10, 1, false}, {-1, 10, 0, false}, {1, 0, 1, true}, {1, -2, 1, true}};
    for (const Case& c : cases) {
        // No case expects 0.3, so a call that left the bar alone would fail.
        view.m_progressionBar->fillAmount = 0.3f;
        // A fresh capture for each case keeps an error logged by one from counting for the next.
        logging::Capture log;
        view.UpdateProgression(c.progression, c.max);
        EXPECT_FLOAT_EQ(view.m_progressionBar->fillAmount, c.fill) << c.progression << "/" << c.max;
        EXPECT_EQ(log.Contains("_maxProgression must be > 0."), c.error) << c.max;
    }
}

TEST(Progression, LevelTextsNameThisLevelAndTheNext) {
    ViewsScene ui;
    ProgressionView& view = ui.AddView<ProgressionView>("Progression");
    view.m_levelText = &ui.Label("Level", view.transform());
    view.m_actualLevelText = &ui.Label("Actual", view.transform());
    view.m_nextLevelText = &ui.Label("Next", view.transform());
    view.UpdateLevelTexts(7);
    EXPECT_EQ(view.m_levelText->text, "Level 7");
    EXPECT_EQ(view.m_actualLevelText->text, "7");
    EXPECT_EQ(view.m_nextLevelText->text, "8");
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        keyboard = &ui.AddView<VirtualKeyboardView>("Keyboard");
        keyboard->m_InputField = &ui.Label("Input", keyboard->transform());
    }
    const std::string& shown() { return keyboard->m_InputField->text; }
    ViewsScene ui;
    VirtualKeyboardView* keyboard = nullptr;
};

TEST_F(Keyboard, TakesLettersUpToItsLimitAndBackspaceRemovesOne) {
    // Sends the 25 letters from a to y. The limit of 20 stops the word at t, and the five letters
    // after it are dropped without replacing anything.
    for (int i = 0; i < 25; ++i) keyboard->OnLetterPressed(std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(shown(), "abcdefghijklmnopqrst");
    keyboard->OnBackslash();
    EXPECT_EQ(shown(), "abcdefghijklmnopqrs");
    keyboard->OnClear();
    keyboard->OnBackslash();  // nothing to remove
    EXPECT_EQ(shown(), "");
    // A word that was emptied and then given a backspace must still accept a letter and lose
    // exactly that one.
    keyboard->OnLetterPressed("x");
    keyboard->OnBackslash();
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(keyboard->word().empty());
}

TEST_F(Keyboard, ShowingClearsTheWordAndKeysAreBoundByName) {
    keyboard->Invoke("OnLetterPressed", "h");
    keyboard->Invoke("OnLetterPressed", "i");
    EXPECT_EQ(shown(), "hi");
    keyboard->Show();
    EXPECT_EQ(shown(), "");
}

TEST_F(Keyboard, CountsAndRemovesWholeCharacters) {
    // The limit counts characters, not bytes. The three accented letters take two bytes each in
    // UTF-8, six in all, and still fit a limit of 3; x is refused as the fourth. A backspace then
    // has to remove both bytes of the last letter, or the text would end in a broken character.
    keyboard->m_MaxCharCount = 3;
    for (const char* letter : {"é", "ß", "ü", "x"}) keyboard->OnLetterPressed(letter);
    EXPECT_EQ(shown(), "éßü");
    keyboard->OnBackslash();
    EXPECT_EQ(shown(), "éß");
}

TEST_F(FailureAndSuccess, TheDemoShowsItsFailureViewOnItsFirstFrame) {
    ui.world.Create("Demo").Add<DemoViewFailure>().failureView = failure;
    // Adding the demo component alone starts nothing; the view is shown once the world steps.
    EXPECT_FALSE(failure->inTransition());
    ui.world.Step();
    EXPECT_TRUE(failure->visible());
    EXPECT_FALSE(failure->buttonHub->currentStateName().empty());
}

TEST_F(Keyboard, TheDemoShowsItAtOnceAndOnSAndHidesItOnH) {
    ui.world.Create("Demo").Add<Demo_VirtualKeyboard>();
    // Press and release are each queued and followed by their own step, so the two never fall into
    // one frame and the key is up again before the next one is pressed.
    auto key = [&](const char* name) {
        ui.world.engine().input().Queue(InputEvent{InputEvent::Kind::KeyDown, {}, 0, name});
        ui.world.Step();
        ui.world.engine().input().Queue(InputEvent{InputEvent::Kind::KeyUp, {}, 0, name});
        ui.world.Step();
    };
    ui.world.Step();
    EXPECT_TRUE(keyboard->visible());
    // Gives the fade-in time to finish, so that the hide starts from a settled view.
    ui.world.StepSeconds(0.4);
    keyboard->OnLetterPressed("q");
    key("h");
    EXPECT_FALSE(keyboard->visible());
    // Hiding keeps the typed word, which proves that the later clearing comes from showing.
    EXPECT_EQ(shown(), "q");
    key("s");
    EXPECT_TRUE(keyboard->visible());
    EXPECT_EQ(shown(), "");  // showing clears the word
}

}  // namespace
