#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/combat/Spawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/hud/PauseMenu.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiDrawList.h"
#include "tests/support/TestWorld.h"

namespace {

// At a phone's 540 x 960 every label a player meets stands at least 12 pixels tall (a capital
// letter's height on the screen), in the first view, the close and the wide view, during a
// wave, over the shop, the pause, the settings and the end of the game. Labels under a card's
// dimmed screen are not meant to be read.
TEST(Readability, EveryLabelStandsTwelvePixelsTallAtPhoneSize) {
    struct View {
        const char* name;
        std::function<void(TestWorld&)> reach;
    };
    auto press = [](TestWorld& w, const char* path) {
        const Vec2 at(w.scene().FindByPath(path)->transform().position());
        w.engine().input().Queue({InputEvent::Kind::MouseDown, at, 0, {}});
        w.Step();
        w.engine().input().Queue({InputEvent::Kind::MouseUp, at, 0, {}});
        w.StepSeconds(1.5);
    };
    const View views[] = {
        {"opening", [](TestWorld& w) { w.Step(30); }},
        {"close", [&](TestWorld& w) { press(w, "Canvas/Hud/ZoomIn"); }},
        {"wide", [&](TestWorld& w) { press(w, "Canvas/Hud/ZoomOut"); }},
        {"wave", [](TestWorld& w) { w.StepSeconds(Spawner::Instance->WaveStartDelay + 1); }},
        {"shop", [](TestWorld& w) { UIManager::Instance->UpgradePanelActive(true), w.Step(2); }},
        {"pause", [](TestWorld& w) { w.scene().FindFirst<PauseMenu>()->Pause(), w.Step(2); }},
        {"settings", [](TestWorld& w) {
             w.scene().FindFirst<PauseMenu>()->Pause();
             w.scene().FindFirst<PauseMenu>()->Invoke("OpenSettings", "");
             w.Step(2);
         }},
        {"game over", [](TestWorld& w) { GameManager::Instance->GameOver(), w.Step(2); }},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        TestWorld world;
        world.engine().screen() = {540, 960};
        world.LoadScene("Level1");
        world.Step();
        v.reach(world);
        int read = 0;
        for (const DrawnLabel& l : MeasureLabels(world.engine(), world.scene(), Camera::Main(world.scene()))) {
            const bool onScreen = l.max.x > 0 && l.max.y > 0 && l.min.x < 540 && l.min.y < 960;
            if (l.covered || !onScreen || l.color.a < 0.5f) continue;
            ++read;
            EXPECT_GE(l.capHeight, 12.0f) << l.path << " \"" << l.text << "\"";
        }
        EXPECT_GT(read, 3);
    }
}

}  // namespace
