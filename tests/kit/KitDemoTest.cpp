#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

// The kit's demo scene played headless by the program itself. Clicks are aimed at the screen
// positions the scene's own dump gives its buttons, so the layout can change freely.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct DemoRun {
    std::string out;
    json dump;
};

// Plays KitDemo for `seconds` with `clicks` (paths of buttons, one click every half second
// from 0.5 s, each located in `layout`) and then the input events in `more`.
DemoRun Play(const std::string& name, double seconds, const std::vector<std::string>& clicks = {},
             const json* layout = nullptr, const json& more = json::array()) {
    const fs::path dir = TempPath("kitdemo_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream args;
    args << "--headless --quiet --scene KitDemo --seed 1 --width 540 --height 960 --seconds " << seconds
         << " --dump " << (dir / "dump.json") << " --data-dir " << (dir / "data");
    json script = json::array();
    if (!clicks.empty() && !(layout && layout->contains("objects")))
        ADD_FAILURE() << "no layout to aim the clicks";
    else if (!clicks.empty()) {
        double t = 0.5;
        for (const std::string& path : clicks) {
            json at;
            for (const json& o : (*layout)["objects"])
                if (o["path"] == path) at = o["position"];
            EXPECT_FALSE(at.is_null()) << "no " << path << " in the scene";
            if (at.is_null()) continue;
            script.push_back({{"time", t}, {"mouse", "down"}, {"x", at[0]}, {"y", at[1]}});
            script.push_back({{"time", t + 0.1}, {"mouse", "up"}, {"x", at[0]}, {"y", at[1]}});
            t += 0.5;
        }
    }
    for (const json& e : more) script.push_back(e);
    if (!script.empty()) {
        std::ofstream(dir / "input.json") << script.dump();
        args << " --input " << (dir / "input.json");
    }
    DemoRun r;
    int status = 0;
    r.out = RunApp(args.str(), status);
    EXPECT_EQ(status, 0) << r.out;
    std::ifstream dump(dir / "dump.json");
    if (dump) r.dump = json::parse(dump);
    fs::remove_all(dir);
    return r;
}

const json* Object(const json& dump, const std::string& path) {
    if (!dump.contains("objects")) return nullptr;
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

json Fields(const json& dump, const std::string& path, const std::string& type) {
    if (const json* o = Object(dump, path))
        for (const json& c : (*o)["components"])
            if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << "no " << type << " on " << path;
    return json::object();
}

bool Active(const json& dump, const std::string& path) {
    const json* o = Object(dump, path);
    return o && (*o)["active"].get<bool>();
}

// Fully shown and taking input, or fully hidden and ignoring it; a fade still running fails.
void ExpectShown(const json& dump, const std::string& view, bool shown) {
    const json g = Fields(dump, view, "CanvasGroup");
    EXPECT_EQ(g.value("alpha", -1.0), shown ? 1.0 : 0.0) << view;
    EXPECT_EQ(g.value("interactable", !shown), shown) << view;
    EXPECT_EQ(g.value("blocksRaycasts", !shown), shown) << view;
}

const std::string kStage = "Canvas/Stage/";
const std::string kFailure = kStage + "Failure", kSuccess = kStage + "Success", kMenu = kStage + "MainMenu",
                  kProgress = kStage + "Progression", kKeyboard = "Canvas/Keyboard", kBar = "Canvas/Percent/Bar",
                  kPie = "Canvas/Percent/Pie";

}  // namespace

TEST(KitDemo, RunsWithoutWarningsAndShowsWhatItsDemoComponentsShow) {
    const DemoRun r = Play("idle", 3);
    EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    ASSERT_TRUE(Object(r.dump, kFailure)) << r.out;

    for (const std::string& v : {kFailure, kKeyboard, kBar, kPie}) ExpectShown(r.dump, v, true);
    for (const std::string& v : {kSuccess, kMenu, kProgress}) ExpectShown(r.dump, v, false);
    // The failure view offers exactly one of its two choices.
    EXPECT_NE(Active(r.dump, kFailure + "/Hub/Revive"), Active(r.dump, kFailure + "/Hub/SkipLevel"));
    EXPECT_FALSE(Active(r.dump, kSuccess + "/Hub/RewardedVideo"));
    // Each contributor got a slot under both percent views' backgrounds.
    for (const std::string& back : {kBar + "/Back", kPie + "/Back"}) {
        int slots = 0;
        for (const json& o : r.dump["objects"])
            if (o["path"].get<std::string>().rfind(back + "/", 0) == 0) ++slots;
        EXPECT_EQ(slots, 3) << back;
    }
}

TEST(KitDemo, ButtonsShowAndHideTheViews) {
    const DemoRun layout = Play("layout", 0.1);
    ASSERT_TRUE(Object(layout.dump, kFailure)) << layout.out;

    struct Case {
        std::string name;
        std::vector<std::string> clicks;
        std::vector<std::string> shown, hidden;
        std::vector<std::string> activeButtons = {};
    };
    const std::vector<Case> cases = {
        {"success",
         {kFailure + "/Close", kStage + "ShowSuccess"},
         {kSuccess},
         {kFailure, kMenu, kProgress},
         {kSuccess + "/Hub/RewardedVideo"}},
        {"menu_then_play", {kFailure + "/Close", kStage + "ShowMainMenu", kMenu + "/Play"}, {}, {kFailure, kMenu}},
        {"progress", {kFailure + "/Close", kStage + "ShowProgression"}, {kProgress}, {kFailure, kSuccess}},
        // A stage view covers the stage's buttons: a click there reaches the card, not the button.
        {"covered", {kStage + "ShowSuccess"}, {kFailure}, {kSuccess}},
        {"keyboard_again", {kKeyboard + "/Close", "Canvas/KeyboardSpot/Show"}, {kKeyboard}, {}},
        {"keyboard_closed", {kKeyboard + "/Close"}, {}, {kKeyboard}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DemoRun r = Play(c.name, 0.5 * static_cast<double>(c.clicks.size()) + 1.0, c.clicks, &layout.dump);
        EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
        for (const std::string& v : c.shown) ExpectShown(r.dump, v, true);
        for (const std::string& v : c.hidden) ExpectShown(r.dump, v, false);
        for (const std::string& b : c.activeButtons) EXPECT_TRUE(Active(r.dump, b)) << b;
    }
}

TEST(KitDemo, KeysTypeIntoTheKeyboardsField) {
    const DemoRun layout = Play("keys_layout", 0.1);
    const std::string k = kKeyboard + "/Key";
    const DemoRun r = Play("keys", 4, {k + "K", k + "I", k + "T", kKeyboard + "/Back", k + "D"}, &layout.dump);
    EXPECT_EQ(Fields(r.dump, kKeyboard, "VirtualKeyboardView").value("m_Word", std::string("?")), "KID");
    EXPECT_EQ(Fields(r.dump, kKeyboard + "/Field/Text", "Text").value("text", std::string("?")), "KID");
}

TEST(KitDemo, TheSAndHKeysShowAndHideTheKeyboard) {
    const json hide = {{{"time", 0.5}, {"key", "h"}, {"down", true}}, {{"time", 0.55}, {"key", "h"}, {"down", false}}};
    json hideThenShow = hide;
    hideThenShow.push_back({{"time", 1.2}, {"key", "s"}, {"down", true}});
    hideThenShow.push_back({{"time", 1.25}, {"key", "s"}, {"down", false}});
    ExpectShown(Play("key_h", 2, {}, nullptr, hide).dump, kKeyboard, false);
    ExpectShown(Play("key_hs", 2, {}, nullptr, hideThenShow).dump, kKeyboard, true);
}

// Held at an offset from the ring's centre, the joystick moves the two markers on the ground
// by its position and direction times the demo's amplitude.
TEST(KitDemo, TheJoystickMovesTheMarkers) {
    const DemoRun layout = Play("stick_layout", 0.1);
    const json* ring = Object(layout.dump, "Canvas/Stick/Ring");
    const json* canvas = Object(layout.dump, "Canvas");
    ASSERT_TRUE(ring && canvas) << layout.out;
    const double x = (*ring)["position"][0], y = (*ring)["position"][1];
    const double scale = (*canvas)["localScale"][0];  // screen pixels per canvas pixel
    const json stick = Fields(layout.dump, "Canvas/Stick", "VisualJoystick");
    const double amplitude = stick["m_Amplitude"], deadZone = stick["m_DeadZone"];
    const double demo = Fields(layout.dump, "Markers/Demo", "Demo_Player_VisualJoystick")["m_Amplitude"];

    // (0.6, 0.8) at 80 % of the ring's radius, past the dead zone; the pointer stays down.
    const double L = 0.8 * amplitude;
    ASSERT_GT(L, deadZone);
    const json hold = {{{"time", 0.5}, {"mouse", "down"}, {"x", x}, {"y", y}},
                       {{"time", 0.6}, {"mouse", "move"}, {"x", x + 0.6 * L * scale}, {"y", y + 0.8 * L * scale}}};
    const DemoRun r = Play("stick_hold", 1, {}, nullptr, hold);
    for (const auto& [marker, length] : {std::pair{"Markers/Position", 0.8}, std::pair{"Markers/Direction", 1.0}}) {
        const json* m = Object(r.dump, marker);
        ASSERT_TRUE(m) << marker;
        EXPECT_NEAR((*m)["localPosition"][0].get<double>(), demo * length * 0.6, 1e-3) << marker;
        EXPECT_NEAR((*m)["localPosition"][1].get<double>(), 0, 1e-3) << marker;
        EXPECT_NEAR((*m)["localPosition"][2].get<double>(), demo * length * 0.8, 1e-3) << marker;
    }
}

// What the main menu, the progression card and the percent contributors show is set by their
// own buttons in the demo, read back from the dump.
TEST(KitDemo, ButtonsDriveTheMainMenuTheProgressionAndThePercentSlots) {
    const DemoRun layout = Play("drive_layout", 0.1);
    ASSERT_TRUE(Object(layout.dump, kMenu)) << layout.out;
    const auto textOf = [](const json& dump, const std::string& path) {
        return Fields(dump, path, "Text").value("text", std::string("?"));
    };
    const auto enabled = [](const json& dump, const std::string& path) {
        const json* o = Object(dump, path);
        if (!o) return false;
        for (const json& c : (*o)["components"])
            if (c["type"] == "Text") return c.value("enabled", true);
        return false;
    };

    // Shown with level 7 and best 120, then the title tinted green; shown for a first-time
    // player the best score hides.
    const DemoRun menu =
        Play("drive_menu", 3, {kFailure + "/Close", kStage + "ShowMainMenu", kMenu + "/TintGreen"}, &layout.dump);
    ExpectShown(menu.dump, kMenu, true);
    EXPECT_EQ(textOf(menu.dump, kMenu + "/Level"), "Level 7");
    EXPECT_EQ(textOf(menu.dump, kMenu + "/Best"), "Best : 120");
    EXPECT_TRUE(enabled(menu.dump, kMenu + "/Best"));
    EXPECT_EQ(Fields(menu.dump, kMenu + "/Title", "Image")["color"], json::parse("[0.3, 0.82, 0.35, 1]"));
    const DemoRun first =
        Play("drive_first", 3, {kFailure + "/Close", kStage + "ShowMainMenu", kMenu + "/FirstTime"}, &layout.dump);
    EXPECT_EQ(textOf(first.dump, kMenu + "/Level"), "Level 1");
    EXPECT_FALSE(enabled(first.dump, kMenu + "/Best"));

    // The bar's fill clamps its progression; the level texts number the level and the next.
    for (auto [button, fill] : {std::pair{"Empty", 0.0}, std::pair{"Half", 0.5}, std::pair{"Full", 1.0}}) {
        SCOPED_TRACE(button);
        const std::vector<std::string> clicks = {kFailure + "/Close", kStage + "ShowProgression",
                                                 kProgress + "/" + button, kProgress + "/Number"};
        const DemoRun r = Play(std::string("drive_progress_") + button, 3, clicks, &layout.dump);
        EXPECT_EQ(r.out.find("warning"), std::string::npos) << r.out;
        EXPECT_DOUBLE_EQ(Fields(r.dump, kProgress + "/Bar/Fill", "Image").value("fillAmount", -1.0), fill);
        EXPECT_EQ(textOf(r.dump, kProgress + "/Level"), "Level 7");
        EXPECT_EQ(textOf(r.dump, kProgress + "/Bar/Current/Text"), "7");
        EXPECT_EQ(textOf(r.dump, kProgress + "/Bar/Next/Text"), "8");
    }

    // Green leaves, red leaves, green joins again: it takes the first freed slot, red's, and is
    // drawn first on the bar, ahead of blue.
    const std::string toggles = "Canvas/Percent/Toggles/";
    const DemoRun shares =
        Play("drive_shares", 2.5, {toggles + "Green", toggles + "Red", toggles + "Green"}, &layout.dump);
    double green = -1, blue = -1;
    int slots = 0;
    for (const json& o : shares.dump["objects"]) {
        if (o["path"].get<std::string>().rfind(kBar + "/Back/", 0) != 0) continue;
        ++slots;
        const json color = Fields(shares.dump, o["path"], "Image")["color"];
        const double x = o["localPosition"][0];
        if (color == json::parse("[0.35, 0.85, 0.4, 1]")) green = x;
        if (color == json::parse("[0.35, 0.6, 1, 1]")) blue = x;
    }
    EXPECT_EQ(slots, 2);
    EXPECT_EQ(green, 0.0);
    EXPECT_GT(blue, 0.0);
}
