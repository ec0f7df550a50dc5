/*
 * Checks the life of a particle burst by stepping a world and reading its live particles, with no
 * drawing. A burst waits out its delay, throws its particles once, moves them by scaled game time
 * and lets them die.
 */
#include <gtest/gtest.h>

#include "platform/render/internal/ParticleBurst.h"
#include "tests/platform/render/RenderTestScene.h"

TEST(ParticleBurst, ThrowsItsParticlesOnceAndTheyFallAndDie) {
    RenderWorld w;
    SceneObject& o = w.Create("Hit");
    o.transform().SetPosition({0, 2, 0});
    ParticleBurst& b = o.Add<ParticleBurst>();
    b.count = 40;
    b.spread = 30;
    b.lifetime = 1;
    EXPECT_EQ(b.aliveCount(), 0) << "nothing before the first frame";
    w.Step();
    ASSERT_EQ(b.aliveCount(), 40);
    // The bound is loose: cos 31° is about 0.857, less 0.2 gives 0.657.
    for (const auto& p : b.particles()) {
        // Inside the cone about the object's up axis.
        EXPECT_GT(glm::normalize(p.velocity).y, std::cos(31 * math::kDeg2Rad) - 0.2f);
    }
    w.StepSeconds(0.5);
    float lowest = 10;
    for (const auto& p : b.particles()) lowest = std::min(lowest, p.velocity.y);
    EXPECT_LT(lowest, 0) << "gravity turns them down";
    for (const auto& p : b.particles()) EXPECT_LT(b.SizeOf(p), b.size);
    // Together with the 0.5 seconds before, this passes the lifetime of 1.
    w.StepSeconds(0.55);
    EXPECT_EQ(b.aliveCount(), 0) << "all gone after the longest lifetime";
    EXPECT_TRUE(b.emitted());
    w.Step(10);
    EXPECT_EQ(b.aliveCount(), 0) << "a burst fires once";
}

TEST(ParticleBurst, DelayAndTimeScaleAndOwnRandomSequence) {
    RenderWorld w;
    ParticleBurst& b = w.Create("Smoke").Add<ParticleBurst>();
    b.delay = 0.2f;
    // Both worlds draw one value here, so their next values agree only if the burst took none in
    // between.
    w.engine().random().Value();
    w.Step();
    EXPECT_EQ(b.aliveCount(), 0);
    w.StepSeconds(0.25);
    EXPECT_EQ(b.aliveCount(), b.count);
    // Effects draw from their own generator: the game's sequence is untouched.
    RenderWorld reference;
    reference.engine().random().Value();
    EXPECT_EQ(w.engine().random().Value(), reference.engine().random().Value());
    // Stopped time holds the particles still.
    w.engine().time().SetTimeScale(0);
    // The delay has passed, so there is a first particle to watch.
    const Vec3 p = b.particles().front().position;
    w.Step(5);
    EXPECT_EQ(b.particles().front().position, p);
}
