/*
 * Checks the tweens that scale, shake and rotate transforms over game time. Each test starts
 * tweens through the scene, steps the world by a known number of frames, and compares the
 * transform with the eased value expected at that moment. A step without an explicit length is
 * 1/60 s, so 30 steps are the middle of a one-second tween. Tweens must end exactly on their
 * target and then leave the running list, also when their target is destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Tween.h"
#include "tests/support/TestWorld.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public ::testing::Test {
protected:
    Tweens& tweens() { return world.scene().tweens(); }
    Transform& Make(const char* name, Transform* parent = nullptr) { return world.Create(name, parent).transform(); }
    TestWorld world;
};

TEST_F(TweenTest, ScaleToPassesItsEaseAndEndsExactlyOnTheTarget) {
    struct Case {
        Ease ease;
        // For example InCubic gives 0.5 * 0.5 * 0.5 = 0.125. OutBack is above 1 because it
        // overshoots the target before settling on it.
        float half;  // eased progress at the middle
    } cases[] = {{Ease::Linear, 0.5f},    {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},
                 {Ease::InOutQuad, 0.5f}, {Ease::InCubic, 0.125f},  {Ease::OutCubic, 0.875f},
                 {Ease::InOutCubic, 0.5f}, {Ease::OutBack, 1.0876975f}};
    const Vec3 from{0.25f, 0.25f, 0.25f}, to{1.125f, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        Transform& t = Make("t");
        t.SetLocalScale(from);
        tweens().ScaleTo(t, to, 1.0f, c.ease);
        world.Step(30);
        // With InQuad, x goes from 0.25 towards 1.125 and stands at 0.25 + 0.875 * 0.25 = 0.46875
        // half way.
        ExpectNear(t.localScale(), from + (to - from) * c.half, 1e-3f);
        world.Step(30);
        // Compared without tolerance: the last update must set the target itself, not a value that
        // rounding left close to it.
        EXPECT_EQ(t.localScale(), to);
        EXPECT_EQ(tweens().running(), 0u);
    }
    // The default ease is OutQuad.
    Transform& t = Make("default");
    tweens().ScaleTo(t, {3, 3, 3}, 1.0f);
    world.Step(30);
    // Three quarters of the way from 1 to 3 is 2.5; a linear ease would give 2.
    ExpectNear(t.localScale(), {2.5f, 2.5f, 2.5f}, 1e-3f);
}

TEST_F(TweenTest, RunOnScaledFrameTime) {
    Transform& t = Make("t");
    tweens().ScaleTo(t, {2, 2, 2}, 1.0f, Ease::Linear);
    world.engine().time().SetTimeScale(0);
    world.Step(120);
    EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
    world.engine().time().SetTimeScale(0.5f);
    world.Step(60);  // one real second is half a second of game time
    ExpectNear(t.localScale(), {1.5f, 1.5f, 1.5f}, 1e-3f);
    world.Step(60);
    EXPECT_EQ(t.localScale(), Vec3(2, 2, 2));
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnTheNextUpdate) {
    Transform& t = Make("t");
    Transform& r = Make("r");
    tweens().ScaleTo(t, {4, 5, 6}, 0);
    tweens().RotateBy(r, {0, 90, 0}, 0, true);
    // Even with no duration the call itself changes nothing; the value is applied by the next
    // step.
    EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
    world.Step();
    EXPECT_EQ(t.localScale(), Vec3(4, 5, 6));
    EXPECT_LT(math::AngleBetween(r.localRotation(), math::FromEuler({0, 90, 0})), 1e-2f);
    EXPECT_EQ(tweens().running(), 0u);
}

TEST_F(TweenTest, TheLaterOfTwoScaleTweensWinsWhileBothRun) {
    Transform& t = Make("t");
    const TweenHandle first = tweens().ScaleTo(t, {5, 5, 5}, 2.0f, Ease::Linear);
    tweens().ScaleTo(t, {2, 2, 2}, 1.0f, Ease::Linear);
    world.Step(30);
    // The later tween is half way from 1 to 2, which is 1.5. The first alone would be a quarter of
    // the way from 1 to 5, which is 2.
    ExpectNear(t.localScale(), {1.5f, 1.5f, 1.5f}, 1e-3f);
    EXPECT_TRUE(tweens().IsRunning(first));
}

TEST_F(TweenTest, ShakeOscillatesAboutTheStartAndEndsOnIt) {
    Transform& t = Make("tree");
    const Vec3 start{2, 2, 2};
    t.SetLocalScale(start);
    tweens().ShakeScale(t, 0.8f, 0.2f, 10, 90, true);
    float largest = 0, early = 0, late = 0;
    bool above = false, below = false;
    for (int frame = 1; tweens().running() > 0; ++frame) {
        world.Step();
        const Vec3 d = t.localScale() - start;
        const float off = glm::length(d);
        largest = std::max(largest, off);
        // 0.8 s are 48 frames. The first 16 and the last 16 are measured apart, so the fading can
        // be seen by comparing their largest swings.
        if (frame <= 16) early = std::max(early, off);
        if (frame > 32) late = std::max(late, off);
        above |= d.x > 0.01f;
        below |= d.x < -0.01f;
        // Allows one frame beyond the 48, and also ends the loop if the shake never stops.
        ASSERT_LE(frame, 49);
    }
    EXPECT_EQ(t.localScale(), start);
    // The strength of 0.2 bounds the length of the whole offset, not each axis on its own.
    EXPECT_LE(largest, 0.2f + 1e-4f);
    EXPECT_TRUE(above && below);
    EXPECT_LT(late, early);  // fades out
}

TEST_F(TweenTest, RotateByTurnsTheFullAngleAndAFullTurnEndsWhereItBegan) {
    Transform& t = Make("spinner");
    t.SetLocalEulerAngles({10, 20, 0});
    const Quat start = t.localRotation();
    tweens().RotateBy(t, {0, 360, 0}, 1.0f, true);
    world.Step(30);
    // Half way is half a turn, not the no-turn a shortest-path blend would give.
    EXPECT_NEAR(math::AngleBetween(t.localRotation(), start), 180.0f, 0.1f);
    world.Step(30);
    // A full turn must give back the very same rotation, so this is compared exactly.
    EXPECT_EQ(t.localRotation(), start);

    Transform& twice = Make("twice");
    tweens().RotateBy(twice, {0, 720, 0}, 1.0f, true);
    world.Step(15);
    // A quarter of the time gives 720 * 0.25 = 180 degrees. So RotateBy without an ease turns at
    // an even rate, unlike ScaleTo with its OutQuad.
    EXPECT_NEAR(math::AngleBetween(twice.localRotation(), Quat(1, 0, 0, 0)), 180.0f, 0.1f);
}

TEST_F(TweenTest, RotateByWorksOnTheLocalOrTheWorldRotation) {
    // Under a parent tipped on its side, a local Y turn is about the parent's Y (world X here),
    // a world Y turn about the world's.
    Transform& parent = Make("parent");
    parent.SetEulerAngles({0, 0, 90});
    Transform& local = Make("local", &parent);
    // The trailing underscore keeps it apart from the fixture's world, which is still needed
    // below.
    Transform& world_ = Make("world", &parent);
    tweens().RotateBy(local, {0, 90, 0}, 0.5f, true);
    tweens().RotateBy(world_, {0, 90, 0}, 0.5f, false);
    world.Step(30);
    EXPECT_LT(math::AngleBetween(local.localRotation(), math::FromEuler({0, 90, 0})), 0.1f);
    // A world turn is multiplied from the left onto the starting world rotation, which is the
    // parent's because the child had no turn of its own.
    EXPECT_LT(math::AngleBetween(world_.rotation(), math::FromEuler({0, 90, 0}) * parent.rotation()), 0.1f);
    ExpectNear(local.forward(), parent.rotation() * Vec3(1, 0, 0));
    // The parent's roll about z leaves forward at +z, so a yaw about the world's Y takes it to +x.
    ExpectNear(world_.forward(), {1, 0, 0});
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsDropped) {
    SceneObject& o = world.Create("popup");
    tweens().ScaleTo(o.transform(), {0.5f, 0.5f, 0.5f}, 1.0f);
    tweens().ShakeScale(o.transform(), 1.0f, 0.2f);
    world.Step(5);
    world.scene().Destroy(o);
    // Destroy is deferred, so a step has to pass before the target is gone. Both the scaling and
    // the shake must then have been dropped, well before their second is over.
    world.Step();
    EXPECT_EQ(tweens().running(), 0u);
}

}  // namespace
