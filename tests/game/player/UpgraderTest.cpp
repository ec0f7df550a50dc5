#include <gtest/gtest.h>

#include "game/player/Upgrader.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "tests/support/TestWorld.h"

namespace {

class Circle : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("economy_shop");
        world.Step(1, dt);
        circle = world.scene().FindByPath("Circle")->Get<Upgrader>();
        ring = circle->upgradeCircle.get();
        player = world.scene().FindByPath("Player");
        body = &player->Add<BoxCollider>();
    }
    // The contacts the physics step reports, delivered directly.
    void Enter() { static_cast<Component*>(circle)->OnTriggerEnter(*body); }
    void Leave() { static_cast<Component*>(circle)->OnTriggerExit(*body); }
    bool PanelShown() { return world.scene().FindByPath("Canvas/Shop")->activeSelf(); }
    float Arc() { return ring->GetFloat("_Arc2"); }

    static constexpr float dt = 1.0f / 16;  // exact in binary: 3 seconds are 48 frames
    TestWorld world;
    Upgrader* circle = nullptr;
    Material* ring = nullptr;
    SceneObject* player = nullptr;
    BoxCollider* body = nullptr;
};

TEST_F(Circle, OpensThePanelOnTheFrameAfterThreeSecondsAreCounted) {
    EXPECT_EQ(Arc(), 360);
    Enter();
    world.Step(1, dt);
    EXPECT_FLOAT_EQ(Arc(), (3 - dt) * 180);  // just under 540
    world.Step(47, dt);
    EXPECT_EQ(Arc(), 0);
    EXPECT_FALSE(PanelShown());
    world.Step(1, dt);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Arc(), 0);

    world.scene().FindByPath("Canvas/Shop")->SetActive(false);
    world.Step(60, dt);  // one stay opens it once
    EXPECT_FALSE(PanelShown());
}

TEST_F(Circle, LeavingResetsTheCountdownAndOnlyAPlayerCounts) {
    SceneObject& other = world.Create("Crate");
    BoxCollider& crate = other.Add<BoxCollider>();
    static_cast<Component*>(circle)->OnTriggerEnter(crate);
    world.Step(10, dt);
    EXPECT_EQ(Arc(), 360);

    Enter();
    world.Step(32, dt);  // two seconds
    EXPECT_FLOAT_EQ(Arc(), 180);
    Leave();
    EXPECT_EQ(Arc(), 360);
    world.Step(60, dt);
    EXPECT_FALSE(PanelShown());

    Enter();  // the count starts again from 3 seconds
    world.Step(48, dt);
    EXPECT_FALSE(PanelShown());
    world.Step(1, dt);
    EXPECT_TRUE(PanelShown());
    Leave();
    EXPECT_TRUE(PanelShown());  // an open panel stays open
}

// Counted on ordinary frame times the stay opens the panel on the frame after the one that
// completes three seconds, as on a binary-exact step.
TEST(CircleCount, OpensOnTheFrameAfterTheCountedStayReachesThreeSeconds) {
    for (auto [dt, frames] : {std::pair{1.0f / 60, 180}, std::pair{1.0f / 30, 90}, std::pair{1.0f / 16, 48}}) {
        SCOPED_TRACE(frames);
        TestWorld world;
        world.LoadFixture("economy_shop");
        world.Step(1, dt);
        SceneObject& player = *world.scene().FindByPath("Player");
        static_cast<Component*>(world.scene().FindByPath("Circle")->Get<Upgrader>())
            ->OnTriggerEnter(player.Add<BoxCollider>());
        const SceneObject& shop = *world.scene().FindByPath("Canvas/Shop");
        world.Step(frames, dt);
        EXPECT_FALSE(shop.activeSelf());
        world.Step(1, dt);
        EXPECT_TRUE(shop.activeSelf());
    }
}

}  // namespace
