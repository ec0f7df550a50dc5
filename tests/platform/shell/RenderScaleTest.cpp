#include <gtest/gtest.h>

#include "platform/shell/internal/RenderScale.h"

namespace {

// Frames at a steady interval for `seconds`, from `start` ms; returns the time after them.
double Play(RenderScale& r, double intervalMs, double seconds, double start, bool full = false) {
    double now = start;
    for (int i = 0; i < seconds * 1000 / intervalMs; ++i) r.Frame(intervalMs, now += intervalMs, full);
    return now;
}

TEST(RenderScale, TheSceneStaysWithinItsPixelBudgetUnlessFullResolutionIsAsked) {
    struct Case {
        int width, height;
        bool full;
        float ceiling;
    } cases[] = {
        {1170, 2532, false, 0.822f},  // 390 x 844 at 3: 2.96 M pixels
        {780, 1688, false, 1.0f},     // at 2: within the budget
        {1170, 2532, true, 1.0f},
    };
    for (const Case& c : cases) {
        RenderScale r;
        r.Ceiling(c.width, c.height, c.full);
        EXPECT_NEAR(r.ceiling, c.ceiling, 1e-3f) << c.width << " " << c.full;
        EXPECT_NEAR(r.scale, c.ceiling, 1e-3f);
        EXPECT_LE(r.scale * c.width * r.scale * c.height, c.full ? 3e6 : 2.0e6 + 1);
    }
}

TEST(RenderScale, SlowFramesLowerItStepByStepAndFastOnesRaiseItBack) {
    RenderScale r;
    r.Ceiling(1170, 2532, false);
    double now = Play(r, 1000.0 / 60, 1, 0);  // keeping up at the ceiling
    EXPECT_NEAR(r.scale, 0.822f, 1e-3f);
    now = Play(r, 1000.0 / 30, 1, now);  // every frame a vsync late: a step or two down, not all the way
    EXPECT_LT(r.scale, 0.75f);
    EXPECT_GT(r.scale, kLowestScale);
    now = Play(r, 1000.0 / 30, 30, now);
    EXPECT_FLOAT_EQ(r.scale, kLowestScale);  // never below the floor
    now = Play(r, 1000.0 / 60, 1, now);  // room again: back up a step at a time
    EXPECT_GT(r.scale, kLowestScale);
    EXPECT_LT(r.scale, 0.6f);
    now = Play(r, 1000.0 / 60, 30, now);
    EXPECT_NEAR(r.scale, r.ceiling, 1e-3f);  // and never past the ceiling

    // A stall (a hidden tab) says nothing; full resolution holds every pixel however slow.
    r.Frame(5000, now += 5000, false);
    EXPECT_NEAR(r.scale, r.ceiling, 1e-3f);
    r.Ceiling(1170, 2532, true);
    Play(r, 100, 10, now, true);
    EXPECT_EQ(r.scale, 1.0f);
}

// A machine that keeps up only below a scale of 0.6 settles there instead of swinging.
TEST(RenderScale, ItSettlesWhereTheFramesKeepUp) {
    RenderScale r;
    r.Ceiling(1170, 2532, false);
    double now = 0;
    int changes = 0;
    for (int i = 0; i < 60 * 300; ++i) {
        const float before = r.scale;
        const double interval = r.scale > 0.6f ? 1000.0 / 30 : 1000.0 / 60;
        r.Frame(interval, now += interval, false);
        if (now > 120000 && r.scale != before) ++changes;
    }
    EXPECT_LE(r.scale, 0.6f);
    EXPECT_GT(r.scale, 0.6f * kScaleStep - 1e-3f);
    EXPECT_LE(changes, 10);  // a try upwards a minute at most, in the last three minutes
}

}  // namespace
