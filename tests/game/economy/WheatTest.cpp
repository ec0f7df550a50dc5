/*
 * Follows one wheat plant through its first frame and its later growth cycles. It drops a "Gold"
 * item in the first frame and another every five seconds, and that first frame also tilts and
 * scales the plant, hides its models and leaves a "Stubble" beside it. SetUp runs no frame, so
 * each case starts the plant itself and with the frame length it needs. Random tilts and heights
 * are checked against their ranges, not against fixed values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/economy/Wheat.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "tests/game/economy/Named.h"
#include "tests/support/TestWorld.h"

namespace {

// Degrees in [0, 360) as a signed angle.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class WheatPlant : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("economy_wheat");
        plant = world.scene().FindByPath("Field/Wheat");
    }
    size_t Drops() { return Named(world.scene(), "Gold").size(); }
    TestWorld world;
    SceneObject* plant = nullptr;
};

TEST_F(WheatPlant, DropsAtOnceAndThenEveryCycle) {
    const float dt = 1.0f / 64;  // exact in binary, so the cycle ends on a frame boundary
    world.Step(1, dt);
    EXPECT_EQ(Drops(), 1u);
    // The first frame took dt, so this brings the time to 5 - dt, one frame short of the cycle's
    // end, and there is still one drop.
    world.StepSeconds(5 - 2 * dt, dt);
    EXPECT_EQ(Drops(), 1u);
    Animator* grow = world.scene().FindByPath("Field/Wheat/model")->Get<Animator>();
    // Switched off by hand, so finding it enabled after the cycle shows that regrowing turns it on
    // again.
    grow->SetEnabled(false);
    world.StepSeconds(2 * dt, dt);
    EXPECT_EQ(Drops(), 2u);
    EXPECT_TRUE(grow->enabled());
    EXPECT_EQ(grow->currentState(), "wheat_grow");
    EXPECT_FALSE(world.scene().FindByPath("Field/Wheat/model")->activeSelf());  // cut again at once
    world.StepSeconds(5, dt);
    EXPECT_EQ(Drops(), 3u);

    const Vec3 at = plant->transform().position();
    for (SceneObject* item : Named(world.scene(), "Gold")) {
        // The offset holds along the world axes: the plant's tilt does not turn it.
        EXPECT_LT(glm::distance(item->transform().position(), at + Vec3(-0.3f, 0.1f, 0)), 1e-5f);
        EXPECT_EQ(item->transform().parent(), nullptr);
    }
}

TEST_F(WheatPlant, FirstFrameTiltsScalesHidesTheModelsAndLeavesAStubble) {
    world.Step();
    const Vec3 tilt = plant->transform().localEulerAngles();
    // Angles come back from 0 to 360, so a tilt of -3 reads as 357, and Signed makes it 357 - 360
    // = -3 before the range is tested.
    EXPECT_LE(std::abs(Signed(tilt.x)), 5.0f + 1e-3f);
    EXPECT_LE(std::abs(Signed(tilt.z)), 5.0f + 1e-3f);
    const float sy = plant->transform().localScale().y;
    EXPECT_GE(sy, 0.8f);
    EXPECT_LE(sy, 1.2f);
    EXPECT_EQ(plant->transform().localScale().x, 1.0f);

    EXPECT_FALSE(world.scene().FindByPath("Field/Wheat/model")->activeSelf());
    EXPECT_FALSE(world.scene().FindByPath("Field/Wheat/model_cut")->activeSelf());
    EXPECT_FALSE(plant->Get<BoxCollider>()->enabled());

    const auto stubbles = Named(world.scene(), "Stubble");
    ASSERT_EQ(stubbles.size(), 1u);
    // The stubble is the plant's sibling, so the plant's own tilt and scale do not carry over to
    // it.
    EXPECT_EQ(stubbles[0]->transform().parent(), plant->transform().parent());
    EXPECT_LT(glm::distance(stubbles[0]->transform().position(), plant->transform().position()), 1e-5f);
}

TEST_F(WheatPlant, StubbleTiltsAreWholeDegreesFromMinusTenToNine) {
    world.Step();
    // The first frame left one stubble. Twelve direct cuts enlarge the sample, with two angles to
    // check on each.
    for (int i = 0; i < 12; ++i) plant->Get<Wheat>()->Cut();
    for (SceneObject* s : Named(world.scene(), "Stubble")) {
        const Vec3 e = s->transform().localEulerAngles();
        for (float a : {Signed(e.x), Signed(e.z)}) {
            EXPECT_NEAR(a, std::round(a), 1e-2f);
            EXPECT_GE(std::round(a), -10.0f);
            // The range is uneven, -10 but not 10, as a whole-number draw that leaves out its
            // upper bound gives.
            EXPECT_LE(std::round(a), 9.0f);
        }
        EXPECT_NEAR(Signed(e.y), 0, 1e-2f);
    }
}

}  // namespace
