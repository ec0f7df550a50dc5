/*
 * Runs a world in which one component throws from a chosen hook, and checks that the engine logs
 * and counts each failure while other components keep getting their frames. The hook is chosen by
 * name through a file-wide string, which is set before the world is made, since creation itself
 * can be the failing step. One fixed run then reaches every listed hook, so the expected counts
 * follow from its steps. A second test does the same for a routine that throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/base/Log.h"
#include "platform/core/Gui.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "tests/support/TestWorld.h"

namespace {

std::string g_throwIn;  // the hook that throws

// Throws from one hook, whichever g_throwIn names, every time it runs.
class Thrower : public Component {
public:
    void OnCreate() override { Maybe("OnCreate"); }
    void OnFirstFrame() override { Maybe("OnFirstFrame"); }
    void OnFrame() override { Maybe("OnFrame"); }
    void OnLateFrame() override { Maybe("OnLateFrame"); }
    void OnPhysicsStep() override { Maybe("OnPhysicsStep"); }
    void OnImmediateDraw(GuiPass&) override { Maybe("OnImmediateDraw"); }
    void OnDestroyed() override { Maybe("OnDestroyed"); }
    void OnTriggerEnter(Collider&) override { Maybe("OnTriggerEnter"); }
    void OnApplicationPause(bool) override { Maybe("OnApplicationPause"); }
    void OnApplicationQuit() override { Maybe("OnApplicationQuit"); }
    bool Invoke(const std::string&, const std::string&) override {
        Maybe("Invoke");
        return true;
    }
    Routine Fail() {
        // Waiting a frame first makes the throw happen when the routine is resumed, not in its
        // opening stretch.
        co_await NextFrame();
        throw std::runtime_error("boom in a routine");
    }

private:
    void Maybe(const char* hook) {
        // The comparison is by text, and an empty g_throwIn matches no hook.
        if (g_throwIn == hook) throw std::runtime_error("boom in " + g_throwIn);
    }
};

// Made after the thrower: it must still get every frame.
class Witness : public Component {
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};

class NoGui final : public GuiPass {
public:
    void Label(const ScreenRect&, const std::string&, const TextStyle&) override {}
};

TEST(ErrorPolicy, AnExceptionFromAnyHookIsLoggedWithTypePathAndHookCountedAndTheGameGoesOn) {
    ComponentRegistry::Instance().Register<Thrower>("TestThrower");
    struct Case {
        const char* hook;
        // Three steps of 0.02 s give three frames and three physics steps. The thrower is
        // destroyed before the fourth step, so its own count stays at 3.
        int64_t failures;  // as often as the run below calls it
    };
    const Case cases[] = {
        {"OnCreate", 1},       {"OnFirstFrame", 1},       {"OnFrame", 3},          {"OnLateFrame", 3},
        {"OnPhysicsStep", 3},  {"OnImmediateDraw", 1},    {"OnTriggerEnter", 1},   {"Invoke", 1},
        {"OnApplicationPause", 1}, {"OnApplicationQuit", 1}, {"OnDestroyed", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        g_throwIn = c.hook;
        TestWorld w;
        logging::Capture log;
        SceneObject& holder = w.Create("Holder");
        SceneObject& o = w.Create("Thrower", &holder.transform());
        // Neither this object nor "Other" is moved, so the two spheres overlap and the trigger is
        // entered once.
        o.Add<SphereCollider>().isTrigger = true;
        o.Add<Thrower>();
        w.Create("Other").Add<SphereCollider>();
        auto& witness = w.Create("Witness").Add<Witness>();
        auto& button = w.Create("Button").Add<Button>();
        button.target = &o;
        button.action = "Go";

        w.Step(3, 0.02f);
        NoGui gui;
        w.engine().Gui(gui);
        // The click counts as delivered even in the case where the target's Invoke throws.
        EXPECT_TRUE(button.Click());
        w.engine().Pause(true);
        w.engine().Quit();
        // Destroying the parent takes the thrower with it, which is how OnDestroyed is reached.
        w.scene().Destroy(holder);
        w.Step(1, 0.001f);

        // The path must include the holder, also when the failing hook is OnDestroyed.
        EXPECT_TRUE(log.Contains(std::string(c.hook) + " of TestThrower on 'Holder/Thrower' failed: boom in " + c.hook))
            << (log.lines().empty() ? "nothing logged" : log.lines().front().text);
        EXPECT_EQ(w.engine().hookFailures(), c.failures);
        // 3 + 1 frames: the witness also gets the one that follows the pause, the quit and the
        // destruction.
        EXPECT_EQ(witness.frames, 4);
    }
    g_throwIn.clear();
}

TEST(ErrorPolicy, ARoutineThatThrowsIsEndedAndCounted) {
    TestWorld w;
    logging::Capture log;
    auto& t = w.Create("t").Add<Thrower>();
    w.Step();
    t.StartRoutine(t.Fail());
    // The routine throws once within these steps; the later ones would raise the count if it were
    // still being resumed.
    w.Step(3);
    EXPECT_TRUE(log.Contains("boom in a routine"));
    EXPECT_EQ(w.engine().hookFailures(), 1);
    EXPECT_EQ(w.scene().routines().running(), 0u);
}

}  // namespace
