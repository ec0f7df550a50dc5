/*
 * Tests the profiler, whose state is global: scopes and counters add to it, EndFrame closes a
 * frame and Collect turns the result into a report. Real sleeps supply the time, so the checks use
 * wide bounds.
 */
#include "platform/base/Profiler.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Resets on both entry and exit, so no figures pass from one test to another even when an
// assertion returns early.
struct ProfilerOn {
    ProfilerOn() {
        profiler::Reset();
        profiler::SetEnabled(true);
    }
    ~ProfilerOn() {
        profiler::SetEnabled(false);
        profiler::Reset();
    }
};

// The pointer leads into the given report and is valid only as long as that report; null means no
// such part.
const profiler::PartFigures* Part(const profiler::Report& r, const std::string& name) {
    for (const auto& p : r.parts)
        if (p.name == name) return &p;
    return nullptr;
}

void Sleep(int micros) { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }

}  // namespace

TEST(Profiler, ANestedPartCountsOnlyForItselfAndSharesAddUpToTheFrame) {
    ProfilerOn on;
    for (int frame = 0; frame < 5; ++frame) {
        profiler::Scope outer("outer");
        {
            profiler::Scope inner("inner");
            Sleep(20000);
        }
        profiler::Count("draw calls", 7);
        profiler::Count("draw calls", 3);
    }
    for (int frame = 0; frame < 5; ++frame) profiler::EndFrame();
    const profiler::Report r = profiler::Collect();
    ASSERT_NE(Part(r, "outer"), nullptr);
    ASSERT_NE(Part(r, "inner"), nullptr);
    // The outer part holds only its own few instructions, not the inner 20 ms.
    EXPECT_GT(Part(r, "inner")->share, 0.9);
    // Time spent in the inner scope is taken off the outer one, so nothing is counted twice and
    // the shares add up to 1.
    EXPECT_NEAR(Part(r, "outer")->share + Part(r, "inner")->share, 1.0, 1e-9);
    EXPECT_EQ(r.parts.front().name, "inner");
    ASSERT_EQ(r.counters.size(), 1u);
    EXPECT_EQ(r.counters[0].name, "draw calls");
}

TEST(Profiler, APartThatRunsInFewFramesHasAMedianOfZeroAndNothingIsKeptWhenOff) {
    {
        ProfilerOn on;
        for (int frame = 0; frame < 9; ++frame) {
            if (frame == 4) {
                profiler::Scope rare("rare");
                Sleep(500);
            }
            profiler::Scope every("every");
            profiler::EndFrame();
        }
        const profiler::Report r = profiler::Collect();
        EXPECT_EQ(r.frames, 9);
        ASSERT_NE(Part(r, "rare"), nullptr);
        // One frame in nine has a value, so the middle of the sorted nine is 0, while the 99th
        // percentile reaches the slow frame.
        EXPECT_EQ(Part(r, "rare")->medianMicros, 0);
        EXPECT_GT(Part(r, "rare")->p99Micros, 400);
    }
    // The guard has gone out of scope and switched profiling off, so this scope and frame must
    // leave no trace.
    profiler::Scope off("off");
    profiler::EndFrame();
    EXPECT_EQ(profiler::Collect().frames, 0);
    EXPECT_TRUE(profiler::Collect().parts.empty());
}
