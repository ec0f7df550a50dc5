/*
 * Drives a button with queued mouse and touch events and checks when a click reaches the component
 * that takes its action. Tests build a fresh ButtonScene, queue events and step the world so that
 * the interface sees them. They then read the button's pressed state, whether the input's pointer
 * is claimed, and how many actions the shop has taken. Two tables share one scene and vary only
 * the setup: in one no action may run, in the other exactly one must. The last test skips the
 * input and calls Click directly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/Log.h"
#include "tests/platform/ui/UiTestScene.h"

namespace {

// Takes the "Buy" action and counts it.
class Shop : public Component {
public:
    int bought = 0;
    std::string argument;
    // Returning false leaves the count and argument untouched and tells the caller that the action
    // was not taken; the "Sell" test depends on this.
    bool Invoke(const std::string& action, const std::string& arg) override {
        if (action != "Buy") return false;
        ++bought;
        argument = arg;
        return true;
    }
};

// Knows no action: a click must go on to the next component.
class Bystander : public Component {};

// The raw pointers refer to objects made in the world inside `ui`, so they are of use only as long
// as the scene itself lives.
struct ButtonScene {
    UiTestScene ui{800, 600};
    RectTransform* panel = nullptr;
    Button* button = nullptr;
    Shop* shop = nullptr;

    // Bystander goes on the target before Shop, so a click reaches Shop only if the search carries
    // on past a component that does not take the action.
    ButtonScene() {
        panel = &ui.Element("Panel", nullptr, {400, 300});
        RectTransform& b = ui.Element("Buy", &panel->transform(), {200, 100});  // 300..500 x 250..350
        b.object().Add<Image>();
        button = &b.object().Add<Button>();
        SceneObject& target = ui.world.Create("UIManager");
        target.Add<Bystander>();
        shop = &target.Add<Shop>();
        button->target = &target;
        button->action = "Buy";
        button->argument = "speed";
    }

    // Gives each event a frame of its own. Tests that need two events in the same frame queue them
    // directly and step once.
    void Mouse(InputEvent::Kind kind, Vec2 at) {
        ui.world.engine().input().Queue({kind, at});
        ui.world.Step();
    }
    bool claimed() { return ui.world.engine().input().pointerClaimed(); }
};

TEST(Button, PressAndReleaseOverItRunsTheActionAndClaimsThePointer) {
    ButtonScene s;
    s.Mouse(InputEvent::Kind::MouseDown, {400, 300});
    EXPECT_TRUE(s.claimed());
    EXPECT_TRUE(s.button->pressed());
    // The press alone must not run the action; it runs on release.
    EXPECT_EQ(s.shop->bought, 0);
    // The pointer moves from (400, 300) to (450, 320), still inside the button, so the press has
    // to survive the move.
    s.Mouse(InputEvent::Kind::MouseMove, {450, 320});
    s.Mouse(InputEvent::Kind::MouseUp, {450, 320});
    EXPECT_EQ(s.shop->bought, 1);
    EXPECT_EQ(s.shop->argument, "speed");
    EXPECT_FALSE(s.button->pressed());
    // The claim is read only after one more step, so nothing here fixes whether it is still held
    // in the frame of the release.
    s.ui.world.Step();
    EXPECT_FALSE(s.claimed());

    // A click within one frame counts too, and a finger works like the mouse.
    s.ui.world.engine().input().Queue({InputEvent::Kind::MouseDown, {310, 260}});
    s.Mouse(InputEvent::Kind::MouseUp, {310, 260});
    EXPECT_EQ(s.shop->bought, 2);
    // The touch events carry the same finger number, 7, which ties the release to its press.
    s.ui.world.engine().input().Queue({InputEvent::Kind::TouchBegan, {310, 260}, 7});
    s.ui.world.Step();
    EXPECT_TRUE(s.claimed());
    s.ui.world.engine().input().Queue({InputEvent::Kind::TouchEnded, {320, 270}, 7});
    s.ui.world.Step();
    EXPECT_EQ(s.shop->bought, 3);
}

// Finger 1 lands off the button and holds the pointer first. When it lifts, finger 2 takes the
// pointer over while already resting on the button. That handover is not a new press, so lifting
// finger 2 there must not count as a click.
TEST(Button, AFingerThatTakesOverTheStickOnAButtonDoesNotPressIt) {
    ButtonScene s;
    Input& in = s.ui.world.engine().input();
    in.Queue({InputEvent::Kind::TouchBegan, {100, 100}, 1});
    in.Queue({InputEvent::Kind::TouchBegan, {400, 300}, 2});  // resting on the button
    s.ui.world.Step();
    in.Queue({InputEvent::Kind::TouchEnded, {100, 100}, 1});
    s.ui.world.Step();
    s.ui.world.Step();  // the resting finger has the pointer now
    EXPECT_FALSE(s.button->pressed());
    in.Queue({InputEvent::Kind::TouchEnded, {400, 300}, 2});
    s.ui.world.Step();
    EXPECT_EQ(s.shop->bought, 0);
}

// A press claims the pointer only where it lands on a button that can take it, so "press on,
// release off" is the one case with a claim and still no action. The point at x = 501 is one pixel
// past the right edge at 500, yet inside the panel. The covering image has alpha 0, which shows
// that an invisible image still stops presses.
TEST(Button, PressesThatDoNotStartAndEndOnAnInteractableButtonDoNothing) {
    struct Case {
        const char* name;
        std::function<void(ButtonScene&)> setup;
        Vec2 press, release;
        bool claims;
    } cases[] = {
        {"press off the button", [](ButtonScene&) {}, {100, 100}, {100, 100}, false},
        {"press off, release on", [](ButtonScene&) {}, {100, 100}, {400, 300}, false},
        {"press on, release off", [](ButtonScene&) {}, {400, 300}, {100, 100}, true},
        {"just outside the edge", [](ButtonScene&) {}, {501, 300}, {501, 300}, false},
        {"button not interactable", [](ButtonScene& s) { s.button->interactable = false; }, {400, 300}, {400, 300}, false},
        {"group above not interactable", [](ButtonScene& s) { s.panel->object().Add<CanvasGroup>().interactable = false; },
         {400, 300}, {400, 300}, false},
        {"group above lets presses through",
         [](ButtonScene& s) { s.panel->object().Add<CanvasGroup>().blocksRaycasts = false; }, {400, 300}, {400, 300}, false},
        {"button inactive", [](ButtonScene& s) { s.button->object().SetActive(false); }, {400, 300}, {400, 300}, false},
        {"covered by a later panel",
         [](ButtonScene& s) { s.ui.Element("Cover", nullptr, {800, 600}).object().Add<Image>().color = {0, 0, 0, 0}; },
         {400, 300}, {400, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        // Setup changes the finished scene before any event is queued, so the press already meets
        // the changed state.
        c.setup(s);
        s.Mouse(InputEvent::Kind::MouseDown, c.press);
        EXPECT_EQ(s.claimed(), c.claims);
        s.Mouse(InputEvent::Kind::MouseUp, c.release);
        EXPECT_EQ(s.shop->bought, 0);
    }
}

// The press is at the centre of the button, where the added labels, icons and covers lie too. An
// element that wrongly kept the press would leave the count at 0.
TEST(Button, ClicksGoThroughWhatLetsThemPass) {
    struct Case {
        const char* name;
        std::function<void(ButtonScene&)> setup;
    } cases[] = {
        {"label on the button", [](ButtonScene& s) { s.ui.Element("Label", &s.button->transform(), {150, 50}).object().Add<Text>().text = "$5"; }},
        {"image child of the button", [](ButtonScene& s) { s.ui.Element("Icon", &s.button->transform(), {50, 50}).object().Add<Image>(); }},
        {"cover that takes no presses",
         [](ButtonScene& s) { s.ui.Element("Cover", nullptr, {800, 600}).object().Add<Image>().raycastTarget = false; }},
        {"cover in a group that lets presses through",
         [](ButtonScene& s) {
             RectTransform& cover = s.ui.Element("Cover", nullptr, {800, 600});
             cover.object().Add<Image>();
             // The group sits on the same object as the image, so this also checks that a group
             // acts on its own object and not just on its children.
             cover.object().Add<CanvasGroup>().blocksRaycasts = false;
         }},
        {"cover inactive", [](ButtonScene& s) { s.ui.Element("Cover", nullptr, {800, 600}).object().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        c.setup(s);
        s.Mouse(InputEvent::Kind::MouseDown, {400, 300});
        EXPECT_TRUE(s.claimed());
        s.Mouse(InputEvent::Kind::MouseUp, {400, 300});
        EXPECT_EQ(s.shop->bought, 1);
    }
}

TEST(Button, ACanvasSortedHigherTakesThePress) {
    ButtonScene s;
    SceneObject& popup = s.ui.world.Create("Popup");
    Canvas& top = popup.Add<Canvas>();
    // The reference size equals the 800 x 600 screen, so one canvas unit is one pixel and the 100
    // x 100 blocker spans 350..450 x 250..350, right over the press.
    top.referenceWidth = 800;
    top.referenceHeight = 600;
    top.sortOrder = 1;
    s.ui.Element("Blocker", &popup.transform(), {100, 100}).object().Add<Image>();
    s.Mouse(InputEvent::Kind::MouseDown, {400, 300});
    s.Mouse(InputEvent::Kind::MouseUp, {400, 300});
    EXPECT_EQ(s.shop->bought, 0);
    // Only the sort order changes here. The same blocker now lies below the button's canvas, so
    // the second click gets through and the count goes from 0 to 1.
    top.sortOrder = -1;
    s.Mouse(InputEvent::Kind::MouseDown, {400, 300});
    s.Mouse(InputEvent::Kind::MouseUp, {400, 300});
    EXPECT_EQ(s.shop->bought, 1);
}

TEST(Button, AnActionNobodyTakesIsReported) {
    ButtonScene s;
    s.button->action = "Sell";
    // Starts capturing before the first Click, so that the message is caught.
    logging::Capture log;
    EXPECT_FALSE(s.button->Click());
    EXPECT_TRUE(log.Contains("Sell"));
    // Without a target there is nothing to ask, which must be reported as a message and a false
    // result rather than a crash.
    s.button->target = nullptr;
    EXPECT_FALSE(s.button->Click());
    EXPECT_TRUE(log.Contains("no target"));
}

}  // namespace
