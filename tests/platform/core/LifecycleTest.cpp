/*
 * These tests pin down when a component's hooks run and when objects really go away. A small
 * component writes its hooks into a log shared by the tests, and the tests compare that log with
 * the expected order while stepping a world frame by frame. Creation runs as soon as an active
 * object gets its component in a begun scene, the first-frame hook waits for the next step, and
 * destruction waits for the end of a step. Handles taken before a destruction or a scene change
 * show what survived it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

// Global, so that entries from different objects keep their order relative to each other. It
// outlives a test, which is why the fixture empties it in SetUp.
std::vector<std::string> g_log;

// Writes every hook it gets into the shared log, tagged with its object's name.
class Recorder : public Component {
public:
    void OnCreate() override { Note("create"); }
    void OnFirstFrame() override { Note("first"); }
    void OnFrame() override { Note("frame"); }
    void OnLateFrame() override { Note("late"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnDestroyed() override { Note("destroyed"); }
    // Optional. It runs right after the "frame" entry is written, so whatever it logs or creates
    // lands behind that entry.
    std::function<void(Recorder&)> onFrame;

private:
    void Note(const char* what) {
        g_log.push_back(object().name() + ":" + what);
        if (std::string(what) == "frame" && onFrame) onFrame(*this);
    }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    TestWorld world;
};

TEST_F(Lifecycle, CreationStepsOfALoadRunBeforeAnyFirstFrame) {
    Engine& e = world.engine();
    // A scene built before it begins behaves like a load.
    Scene& s = e.NewScene("load");
    EXPECT_TRUE(s.begun());
    // Built directly instead of through the engine, so it has not begun: adding components logs
    // nothing until Begin runs the creation hooks of all objects, ahead of any first-frame hook.
    Scene fresh(e, "fresh");
    fresh.CreateObject("a").Add<Recorder>();
    fresh.CreateObject("b").Add<Recorder>();
    EXPECT_TRUE(g_log.empty());
    fresh.Begin();
    fresh.RunFirstFrames();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:create", "b:create", "a:first", "b:first"}));
}

TEST_F(Lifecycle, FrameOrderIsPhysicsThenFrameThenLate) {
    world.Create("a").Add<Recorder>();
    // The scene has already begun, so Add logged "a:create" at once. Dropping it leaves just the
    // hooks of the step.
    g_log.clear();
    // 0.02 s is one period of the 50 Hz physics clock, so exactly one physics step falls into this
    // frame.
    world.Step(1, 0.02f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:first", "a:physics", "a:frame", "a:late"}));
}

TEST_F(Lifecycle, ObjectMadeDuringAFrameIsCreatedAtOnceAndStartsBeforeItsFirstFrameStep) {
    auto& maker = world.Create("maker").Add<Recorder>();
    bool made = false;
    maker.onFrame = [&](Recorder& self) {
        // The callback runs in both frames. Without the flag the second frame would create another
        // child.
        if (made) return;
        made = true;
        self.scene().CreateObject("child").Add<Recorder>();
        g_log.push_back("after-add");
    };
    world.Step(2);
    // The child is created inside maker's first frame step, before "after-add", yet gets neither
    // frame nor late hook in that frame. Its first-frame hook opens the second frame, ahead of
    // maker's frame step.
    const std::vector<std::string> expected{"maker:create", "maker:first", "maker:frame", "child:create", "after-add",
                                            "maker:late",  "child:first", "maker:frame",  "child:frame",
                                            "maker:late",  "child:late"};
    // Physics steps interleave with frames on their own 50 Hz clock: leave them out here.
    std::vector<std::string> seen;
    for (auto& l : g_log)
        if (l.find("physics") == std::string::npos) seen.push_back(l);
    EXPECT_EQ(seen, expected);
}

TEST_F(Lifecycle, PhysicsStepsRunAtFiftyHertzWhateverTheFrameRate) {
    world.Create("a").Add<Recorder>();
    world.Step(60);  // one second at 60 frames per second
    int steps = 0;
    for (auto& l : g_log) steps += l == "a:physics";
    EXPECT_EQ(steps, 50);
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheStepAndHandlesThenReadAbsent) {
    SceneObject& parent = world.Create("parent");
    SceneObject& child = world.Create("child", &parent.transform());
    auto& rec = child.Add<Recorder>();
    world.Step();
    // Handles to the parent, its child and the child's component, taken while all three live, so
    // each can be asked later without touching a dead object.
    Ref<SceneObject> hp(&parent), hc(&child);
    Ref<Recorder> hr(&rec);
    world.scene().Destroy(parent);
    EXPECT_TRUE(hp.alive());   // still there until the step ends
    EXPECT_TRUE(parent.destroyPending());
    // Runs just the deferred destruction, without another frame, so the last log entry is the
    // child's "destroyed".
    world.scene().EndOfStep();
    EXPECT_FALSE(hp.alive());
    EXPECT_FALSE(hc.alive());  // children go with their parent
    EXPECT_FALSE(hr.alive());
    EXPECT_EQ(g_log.back(), "child:destroyed");
    EXPECT_EQ(world.scene().Find("child"), nullptr);
}

TEST_F(Lifecycle, DelayedDestructionWaitsForGameTime) {
    SceneObject& o = world.Create("o");
    Ref<SceneObject> h(&o);
    world.scene().Destroy(o, 0.5f);
    // The delay is 0.5 s: at 0.45 s the object must still live, and at 0.45 + 0.1 = 0.55 s it must
    // be gone.
    world.StepSeconds(0.45);
    EXPECT_TRUE(h.alive());
    world.StepSeconds(0.1);
    EXPECT_FALSE(h.alive());
}

TEST_F(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    SceneObject& o = world.Create("o");
    auto& rec = o.Add<Recorder>();
    world.Step();
    world.scene().Destroy(rec);
    world.Step();
    EXPECT_EQ(o.Get<Recorder>(), nullptr);
    EXPECT_NE(world.scene().Find("o"), nullptr);
}

TEST_F(Lifecycle, InactiveObjectsGetNoHooksAndAreCreatedWhenFirstActivated) {
    SceneObject& parent = world.Create("parent");
    parent.SetActive(false);
    world.Create("child", &parent.transform()).Add<Recorder>();
    world.Step(3);
    EXPECT_TRUE(g_log.empty());
    // Creation happens inside this call, before any step, because the child was inactive through
    // its parent when its component was added.
    parent.SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"child:create"}));
    world.Step(1, 0.001f);
    EXPECT_EQ(g_log.back(), "child:late");
    EXPECT_EQ(g_log[1], "child:first");
}

TEST_F(Lifecycle, HandlesDistinguishAReusedSlot) {
    SceneObject& a = world.Create("a");
    Ref<SceneObject> old(&a);
    world.scene().Destroy(a);
    world.Step();
    // Made after the step has removed the first object, so it may take over its place. The old
    // handle must stay absent all the same.
    SceneObject& b = world.Create("b");
    EXPECT_FALSE(old.alive());
    EXPECT_TRUE(Ref<SceneObject>(&b).alive());
}

TEST_F(Lifecycle, AKeptObjectMovesIntoTheNextSceneWithItsChildrenAndIsNotCreatedAgain) {
    SceneObject& kept = world.Create("kept");
    SceneObject& child = world.Create("child", &kept.transform());
    child.Add<Recorder>();
    world.Create("other").Add<Recorder>();
    world.Step();
    world.scene().KeepAcrossLoads(child);  // marks the root
    Ref<SceneObject> keptRef(&kept), childRef(&child);
    g_log.clear();

    Scene& next = world.engine().NewScene("next");
    // The scene left behind destroys only what was not kept.
    EXPECT_EQ(g_log, (std::vector<std::string>{"other:destroyed"}));
    ASSERT_TRUE(keptRef.alive() && childRef.alive());
    EXPECT_EQ(&childRef->scene(), &next);
    EXPECT_EQ(next.Find("child"), childRef.get());
    EXPECT_EQ(childRef->transform().parent(), &keptRef->transform());

    // Emptied again so that a repeated create or first-frame hook in the new scene would show up
    // in the comparison.
    g_log.clear();
    world.Step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"child:frame", "child:late"}));
    // It stays kept: a second load takes it along again.
    world.engine().NewScene("third");
    EXPECT_TRUE(childRef.alive());
}

}  // namespace
