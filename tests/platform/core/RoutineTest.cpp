/*
 * Checks coroutines that components start and that wait for game seconds or for frames. A ticker's
 * routines note the time or frame number around each wait, and the tests compare those marks after
 * stepping the world. A second component starts a routine from inside a physics or frame step,
 * because the wait must count correctly from either.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestWorld.h"

namespace {

class Ticker : public Component {
public:
    std::vector<double> marks;
    // Marks the time before each wait and once after the last, so a finished run leaves times + 1
    // marks: Every(0.5, 2) gives three.
    Routine Every(double seconds, int times) {
        for (int i = 0; i < times; ++i) {
            marks.push_back(time().gameTime());
            co_await Seconds(seconds);
        }
        marks.push_back(time().gameTime());
    }
    // Marks before each wait but not after the last one, so n passes give n marks.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            marks.push_back(static_cast<double>(time().frameCount()));
            co_await NextFrame();
        }
    }
};

// Starts a routine on a ticker from its first physics step or its first frame step.
class Starter : public Component {
public:
    Ticker* ticker = nullptr;
    bool fromPhysics = false;
    bool frames = false;
    void OnPhysicsStep() override {
        if (fromPhysics) Start();
    }
    void OnFrame() override {
        if (!fromPhysics) Start();
    }

private:
    void Start() {
        if (started_) return;
        // The hooks come back every step, but the routine must start once.
        started_ = true;
        // StartRoutine runs the routine up to its first wait, so the first mark is taken inside
        // the calling hook.
        ticker->StartRoutine(frames ? ticker->Frames(2) : ticker->Every(0.25, 1));
    }
    bool started_ = false;
};

TEST(Routine, AWaitCountsFromTheGameTimeAtWhichItStartedInAPhysicsStepOrAFrameStep) {
    for (bool fromPhysics : {true, false}) {
        SCOPED_TRACE(fromPhysics ? "physics step" : "frame step");
        TestWorld w;
        auto& t = w.Create("t").Add<Ticker>();
        auto& s = w.Create("s").Add<Starter>();
        // Add has already returned, but the hooks that read these fields run no earlier than the
        // first step, so setting them here is in time.
        s.ticker = &t;
        s.fromPhysics = fromPhysics;
        w.StepSeconds(1);
        ASSERT_EQ(t.marks.size(), 2u);
        EXPECT_NEAR(t.marks[1] - t.marks[0], 0.25, 1e-6);  // 15 frames, not 14

        TestWorld v;
        auto& f = v.Create("f").Add<Ticker>();
        auto& n = v.Create("n").Add<Starter>();
        n.ticker = &f;
        n.fromPhysics = fromPhysics;
        n.frames = true;
        v.Step(10);
        ASSERT_EQ(f.marks.size(), 2u);
        EXPECT_EQ(f.marks[1] - f.marks[0], 1.0);  // the next frame, not the same one
    }
}

TEST(Routine, RunsAtOnceUpToItsFirstWaitThenOnGameTime) {
    TestWorld w;
    auto& t = w.Create("t").Add<Ticker>();
    w.Step();
    t.StartRoutine(t.Every(0.5, 2));
    ASSERT_EQ(t.marks.size(), 1u);  // the first step ran inside StartRoutine
    const double start = t.marks[0];
    w.StepSeconds(1.1);
    ASSERT_EQ(t.marks.size(), 3u);
    // The routine resumes on a frame, so a wait may end up to one frame late, hence the 1/60 s
    // tolerance.
    EXPECT_NEAR(t.marks[1] - start, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(t.marks[2] - start, 1.0, 1.0 / 60 + 1e-6);
}

TEST(Routine, TimeScaleZeroStopsSecondsButNotFrames) {
    TestWorld w;
    auto& t = w.Create("t").Add<Ticker>();
    w.Step();
    w.engine().time().SetTimeScale(0);
    t.StartRoutine(t.Every(0.1, 1));
    // Game time stands still for these 60 frames, so the 0.1 s wait never ends and just the
    // opening mark is there.
    w.Step(60);
    EXPECT_EQ(t.marks.size(), 1u);
    auto& f = w.Create("f").Add<Ticker>();
    w.Step();
    f.StartRoutine(f.Frames(3));
    w.Step(3);
    EXPECT_EQ(f.marks.size(), 3u);
    w.engine().time().SetTimeScale(1);
    // Game time moves again, and 0.2 s is enough to finish the pending 0.1 s wait and add the
    // second mark.
    w.StepSeconds(0.2);
    EXPECT_EQ(t.marks.size(), 2u);
}

TEST(Routine, StopsByHandleAndEndsWithItsOwner) {
    TestWorld w;
    auto& a = w.Create("a").Add<Ticker>();
    auto& b = w.Create("b").Add<Ticker>();
    w.Step();
    // 100 waits of 0.1 s take 10 s, far more than the 0.75 s stepped here, so neither routine can
    // end by itself.
    RoutineHandle h = a.StartRoutine(a.Every(0.1, 100));
    b.StartRoutine(b.Every(0.1, 100));
    w.StepSeconds(0.25);
    a.StopRoutine(h);
    const size_t aMarks = a.marks.size();
    w.scene().Destroy(b.object());
    w.StepSeconds(0.5);
    EXPECT_EQ(a.marks.size(), aMarks);
    // Covers both ways of ending: one routine was stopped by its handle, the other went with its
    // destroyed owner.
    EXPECT_EQ(w.scene().routines().running(), 0u);
}

TEST(Routine, WaitOfWholeFramesIsExactOnAFixedStep) {
    // 5 s of 1/60 frames must not drift to the 301st frame.
    TestWorld w;
    auto& t = w.Create("t").Add<Ticker>();
    w.Step();
    t.StartRoutine(t.Every(5.0, 2));
    const double start = t.marks[0];
    w.StepSeconds(10.0);
    ASSERT_EQ(t.marks.size(), 3u);
    // The tolerance is far below a frame of about 0.0167 s, so resuming even one frame late fails.
    EXPECT_NEAR(t.marks[1] - start, 5.0, 1e-6);
    EXPECT_NEAR(t.marks[2] - start, 10.0, 1e-6);
}

}  // namespace
