/*
 * Checks which frame hooks the engine calls on a component, in what order, and how that changes
 * when components are made, destroyed, moved, switched or put to sleep. Small component types
 * write their object's name and the hook into the shared list g_calls; a test that runs hooks sets
 * up a TestWorld, clears the list, steps the world and compares the list with the calls expected.
 * The clearing comes after the setup steps, so that their calls are not counted. Steps drive the
 * physics, frame and late hooks, while the drawing hook needs a separate Gui call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Gui.h"
#include "tests/support/TestWorld.h"

namespace {

std::vector<std::string> g_calls;

// An entry reads like a:frame, so test objects need distinct names to be told apart; two
// components on one object give equal entries.
void Note(Component& c, const char* hook) { g_calls.push_back(c.object().name() + ":" + hook); }

class FrameOnly : public Component {
public:
    void OnFrame() override { Note(*this, "frame"); }
};

// Hooks declared out of reach of outside code still count as overridden.
class HiddenLate : public Component {
    void OnLateFrame() override { Note(*this, "late"); }
};

class PhysicsBase : public Component {
protected:
    void OnPhysicsStep() override { Note(*this, "physics"); }
};
// Overrides nothing itself; the hook it inherits must count as its own.
class PhysicsHeir final : public PhysicsBase {};

class Drawer : public Component {
public:
    void OnImmediateDraw(GuiPass&) override { Note(*this, "draw"); }
};

class DataOnly : public Component {
public:
    void Fields(FieldVisitor& f) override { BD_FIELDS(f, weight); }
    float weight = 1;
};

// Every hook, to see what runs and in which order.
class AllHooks : public Component {
public:
    void OnFrame() override { Note(*this, "frame"); }
    void OnLateFrame() override { Note(*this, "late"); }
    void OnPhysicsStep() override { Note(*this, "physics"); }
    void OnImmediateDraw(GuiPass&) override { Note(*this, "draw"); }
};

// Sleeps and wakes its hooks when told to; `onFrame` runs inside its frame hook.
class Sleeper : public Component {
public:
    void OnFrame() override {
        Note(*this, "frame");
        // Called after the note, so a component that puts itself to sleep here is still recorded
        // for this turn.
        if (onFrame) onFrame();
    }
    void OnLateFrame() override { Note(*this, "late"); }
    void Sleep(uint8_t hooks) { SleepHooks(hooks); }
    void Wake(uint8_t hooks) { WakeHooks(hooks); }
    std::function<void()> onFrame;
};

class NoGui final : public GuiPass {
public:
    void Label(const ScreenRect&, const std::string&, const TextStyle&) override {}
};

TEST(FrameHooks, ATypeHasTheHooksItOverridesHoweverItIsMade) {
    struct Case {
        const char* type;
        uint8_t made, added;
        uint8_t expected;
    };
    TestWorld w;
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<FrameOnly>("TestFrameOnly");
    r.Register<HiddenLate>("TestHiddenLate");
    r.Register<PhysicsHeir>("TestPhysicsHeir");
    r.Register<Drawer>("TestDrawer");
    r.Register<DataOnly>("TestDataOnly");
    SceneObject& o = w.Create("o");
    // Each type is made once by its registered name and once through Add, since both ways must
    // find the same hooks. HiddenLate and PhysicsHeir cover a private override and an inherited
    // one.
    const Case cases[] = {
        {"TestFrameOnly", r.Create("TestFrameOnly")->frameHooks(), o.Add<FrameOnly>().frameHooks(), kFrameHook},
        {"TestHiddenLate", r.Create("TestHiddenLate")->frameHooks(), o.Add<HiddenLate>().frameHooks(), kLateFrameHook},
        {"TestPhysicsHeir", r.Create("TestPhysicsHeir")->frameHooks(), o.Add<PhysicsHeir>().frameHooks(),
         kPhysicsStepHook},
        {"TestDrawer", r.Create("TestDrawer")->frameHooks(), o.Add<Drawer>().frameHooks(), kImmediateDrawHook},
        {"TestDataOnly", r.Create("TestDataOnly")->frameHooks(), o.Add<DataOnly>().frameHooks(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.made, c.expected) << c.type;
        EXPECT_EQ(c.added, c.expected) << c.type;
    }
    EXPECT_EQ(o.transform().frameHooks(), 0);
    // Made some other way, a component is asked about every hook.
    EXPECT_EQ(std::make_unique<FrameOnly>()->frameHooks(), kAllFrameHooks);
}

TEST(FrameHooks, EachHookRunsOnlyOnItsComponentsInCreationOrder) {
    TestWorld w;
    w.Create("a").Add<AllHooks>();
    w.Create("b").Add<DataOnly>();
    w.Create("c").Add<FrameOnly>();
    w.Create("d").Add<HiddenLate>();
    w.Create("e").Add<PhysicsHeir>();
    SceneObject& f = w.Create("f");
    f.Add<Drawer>();
    f.Add<AllHooks>();
    w.Step();
    g_calls.clear();
    // The 0.02 s frame brings one physics step here; the tests below that pass 0.001 s to AllHooks
    // expect no physics call.
    w.Step(1, 0.02f);
    NoGui gui;
    w.engine().Gui(gui);
    // Order goes by phase first, then by creation within the phase. b has no hooks and is absent;
    // f draws twice, once for Drawer and once for AllHooks.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:physics", "e:physics", "f:physics", "a:frame", "c:frame", "f:frame",
                                                 "a:late", "d:late", "f:late", "a:draw", "f:draw", "f:draw"}));
}

TEST(FrameHooks, OrderStaysTheOrderOfCreationThroughDestructionAndNewcomers) {
    TestWorld w;
    auto& maker = w.Create("maker").Add<FrameOnly>();
    SceneObject& doomed = w.Create("doomed");
    doomed.Add<FrameOnly>();
    w.Create("last").Add<FrameOnly>();
    w.Step();
    w.scene().Destroy(doomed);
    w.Step();
    // Added later: joins after everything made before it, on an old object too.
    g_calls.clear();
    maker.object().Add<AllHooks>();
    w.Create("late comer").Add<FrameOnly>();
    w.Step(1, 0.001f);
    // The second maker:frame is the AllHooks added to the old object: its turn comes from when the
    // component was made, not from the age of its object, so it follows last:frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"maker:frame", "last:frame", "maker:frame", "late comer:frame",
                                                 "maker:late"}));
}

TEST(FrameHooks, ActivityFollowsParentsSwitchesAndReparenting) {
    TestWorld w;
    SceneObject& off = w.Create("off");
    SceneObject& on = w.Create("on");
    SceneObject& child = w.Create("child", &on.transform());
    SceneObject& grandchild = w.Create("grandchild", &child.transform());
    // The hook sits on the lowest object alone, so an empty list means that the grandchild did not
    // run.
    grandchild.Add<FrameOnly>();
    off.SetActive(false);
    w.Step();

    struct Step {
        const char* what;
        std::function<void()> change;
        bool childActive, grandchildActive, runs;
    };
    // Each step starts from where the one before left off, so their order matters. After the
    // fourth, both child and off are inactive; switching child on in the fifth is therefore not
    // enough, and moving it under on in the sixth makes it active without touching its own switch.
    const Step steps[] = {
        {"under an inactive parent", [&] { child.transform().SetParent(&off.transform()); }, false, false, false},
        {"the parent switched on", [&] { off.SetActive(true); }, true, true, true},
        {"itself switched off", [&] { child.SetActive(false); }, false, false, false},
        {"the parent switched off while it is off", [&] { off.SetActive(false); }, false, false, false},
        {"itself on again, parent still off", [&] { child.SetActive(true); }, false, false, false},
        {"moved back under an active parent", [&] { child.transform().SetParent(&on.transform()); }, true, true, true},
        {"moved to the top", [&] { child.transform().SetParent(nullptr); }, true, true, true},
        {"its grandparent switched off", [&] { child.transform().SetParent(&on.transform()); on.SetActive(false); },
         false, false, false},
    };
    for (const Step& s : steps) {
        s.change();
        EXPECT_EQ(child.activeInHierarchy(), s.childActive) << s.what;
        EXPECT_EQ(grandchild.activeInHierarchy(), s.grandchildActive) << s.what;
        g_calls.clear();
        w.Step();
        EXPECT_EQ(!g_calls.empty(), s.runs) << s.what;
    }
}

TEST(FrameHooks, ADisabledComponentWaitsForItsFirstFrameUntilEnabled) {
    TestWorld w;
    auto& c = w.Create("c").Add<AllHooks>();
    c.SetEnabled(false);
    w.Step(5);
    EXPECT_FALSE(c.isLive());
    g_calls.clear();
    c.SetEnabled(true);
    w.Step(1, 0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:frame", "c:late"}));
}

TEST(FrameHooks, ASleepingHookIsNotCalledAndWakesInItsPlaceInCreationOrder) {
    TestWorld w;
    auto& a = w.Create("a").Add<Sleeper>();
    auto& b = w.Create("b").Add<Sleeper>();
    auto& c = w.Create("c").Add<Sleeper>();
    w.Step();
    b.Sleep(kFrameHook);
    a.Sleep(kFrameHook | kLateFrameHook);
    a.Sleep(kFrameHook);  // twice is once
    EXPECT_EQ(a.sleepingHooks(), kFrameHook | kLateFrameHook);
    g_calls.clear();
    w.Step(1, 0.001f);
    // a sleeps in both hooks and b in the frame hook alone, so b still gets its late call.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:frame", "b:late", "c:late"}));

    // d joins while a and b are asleep, yet b, once woken, runs ahead of c and d: its place comes
    // from its creation, not from when it woke.
    w.Create("d").Add<Sleeper>();
    b.Wake(kFrameHook);
    a.Wake(kLateFrameHook);
    g_calls.clear();
    w.Step(1, 0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:frame", "c:frame", "d:frame", "a:late", "b:late", "c:late", "d:late"}));
    EXPECT_EQ(a.sleepingHooks(), kFrameHook);

    // Asleep before it joins a scene, it joins asleep; a destroyed sleeper is not called again.
    auto e = MakeComponent<Sleeper>();
    e->Sleep(kLateFrameHook);
    Sleeper& added = *e;
    w.Create("e").Attach(std::move(e));
    w.scene().Destroy(c.object());
    g_calls.clear();
    w.Step(1, 0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:frame", "d:frame", "e:frame", "a:late", "b:late", "d:late"}));
    w.Step();
    added.Wake(kLateFrameHook);
    g_calls.clear();
    w.Step(1, 0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b:frame", "d:frame", "e:frame", "a:late", "b:late", "d:late", "e:late"}));
}

// What sleeps and wakes during a pass changes nobody else's turn: a hook woken before its turn
// comes runs in that pass, one whose turn has gone waits for the next, one put to sleep before
// its turn does not run.
TEST(FrameHooks, HooksWokenOrPutToSleepDuringTheirPassKeepEveryTurn) {
    TestWorld w;
    auto& early = w.Create("early").Add<Sleeper>();
    auto& self = w.Create("self").Add<Sleeper>();
    auto& waker = w.Create("waker").Add<Sleeper>();
    auto& late = w.Create("late").Add<Sleeper>();
    auto& doomed = w.Create("doomed").Add<Sleeper>();
    w.Create("last").Add<Sleeper>();
    w.Step();
    // late begins the pass asleep and is woken by waker before its turn, while early has had its
    // turn when waker toggles it and must not run twice.
    late.Sleep(kFrameHook);
    self.onFrame = [&] { self.Sleep(kFrameHook); };
    waker.onFrame = [&] {
        early.Sleep(kFrameHook);
        early.Wake(kFrameHook);
        late.Wake(kFrameHook);
        doomed.Sleep(kFrameHook);
    };
    g_calls.clear();
    w.Step(1, 0.001f);
    // self is listed because it ran before going to sleep; doomed misses its frame call but keeps
    // its late one, as just its frame hook sleeps.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early:frame", "self:frame", "waker:frame", "late:frame", "last:frame",
                                                 "early:late", "self:late", "waker:late", "late:late", "doomed:late",
                                                 "last:late"}));
    // Without this, waker would toggle the others again. self and doomed are still asleep, so the
    // second pass shows them missing from the frame calls.
    waker.onFrame = nullptr;
    g_calls.clear();
    w.Step(1, 0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early:frame", "waker:frame", "late:frame", "last:frame", "early:late",
                                                 "self:late", "waker:late", "late:late", "doomed:late", "last:late"}));
}

// A component switched off (or its object) leaves the hook lists and one switched on comes back
// in its place: within a pass, one whose turn is still to come runs, one whose turn is over
// waits for the next; a sleeping one stays asleep whatever its switch.
TEST(FrameHooks, ComponentsSwitchedOffOrOnDuringTheirPassKeepEveryTurn) {
    TestWorld w;
    auto& early = w.Create("early").Add<Sleeper>();
    auto& switcher = w.Create("switcher").Add<Sleeper>();
    auto& late = w.Create("late").Add<Sleeper>();
    // hidden is not switched itself: it follows its parent, so the pass must also take in a
    // component that comes back through holder.
    SceneObject& holder = w.Create("holder");
    w.Create("hidden", &holder.transform()).Add<Sleeper>();
    auto& doomed = w.Create("doomed").Add<Sleeper>();
    auto& napper = w.Create("napper").Add<Sleeper>();
    w.Step();
    late.SetEnabled(false);
    holder.SetActive(false);
    // Sleep and the enabled switch are separate: napper's hook is woken while it is disabled, and
    // it stays silent until it is enabled after the first checked pass.
    napper.Sleep(kFrameHook);
    napper.SetEnabled(false);
    napper.Wake(kFrameHook);  // awake, but switched off
    switcher.onFrame = [&] {
        early.SetEnabled(false);
        early.SetEnabled(true);
        late.SetEnabled(true);
        holder.SetActive(true);
        doomed.SetEnabled(false);
    };
    g_calls.clear();
    w.Step(1, 0.001f);
    // doomed is missing from both phases, since switching it off takes away its late hook as well
    // as its frame hook, unlike the sleep in the test above.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early:frame", "switcher:frame", "late:frame", "hidden:frame",
                                                 "early:late", "switcher:late", "late:late", "hidden:late"}));
    switcher.onFrame = nullptr;
    doomed.SetEnabled(true);
    // Put to sleep while disabled; enabling then brings back the frame hook and leaves the late
    // one asleep, so napper:late is absent below.
    napper.Sleep(kLateFrameHook);
    napper.SetEnabled(true);
    g_calls.clear();
    w.Step(1, 0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early:frame", "switcher:frame", "late:frame", "hidden:frame",
                                                 "doomed:frame", "napper:frame", "early:late", "switcher:late",
                                                 "late:late", "hidden:late", "doomed:late"}));
}

TEST(FrameHooks, AKeptSleeperStaysAsleepAndWakesInItsPlaceAfterWhatTheLoadedSceneHolds) {
    TestWorld w;
    ComponentRegistry::Instance().Register<FrameOnly>("TestFrameOnly");
    auto& kept = w.Create("kept").Add<Sleeper>();
    w.Step();
    kept.Sleep(kFrameHook);
    w.scene().KeepAcrossLoads(kept.object());
    Scene& next = w.LoadFixture("frame_order");
    g_calls.clear();
    w.Step(1, 0.001f);
    // kept is silent in the frame pass but still gets its late call, so it was carried over with
    // just that one hook asleep.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"there:frame", "kept:late"}));
    // newer is made before kept wakes, yet kept runs first. Its place was fixed by the load:
    // behind there, which the loaded scene held, and ahead of what is made afterwards.
    next.CreateObject("newer").Add<FrameOnly>();
    kept.Wake(kFrameHook);
    w.Step();
    g_calls.clear();
    w.Step(1, 0.001f);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"there:frame", "kept:frame", "newer:frame", "kept:late"}));
}

}  // namespace
