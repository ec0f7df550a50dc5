/*
 * Feeds pointer events to a virtual joystick through the engine's input queue and checks its two
 * outputs, the ring and the dot. A press or move becomes an offset from the ring's current centre.
 * The position is that offset over the amplitude, while the direction is the offset at unit
 * length, or zero inside the dead zone. The ring itself can move during a touch, so later events
 * in the same touch are measured from its new place until a release puts it back.
 */
#include <gtest/gtest.h>

#include "kit/Visual/UI/Demo_Player_VisualJoystick.h"
#include "kit/Visual/UI/VisualJoystick.h"
#include "tests/platform/ui/UiTestScene.h"

namespace {

using Zephyr::Visual::UI::VisualJoystick;

// A full-screen joystick element (800 x 600, centre at the screen centre) with its ring at
// (-200, -100) from that centre, radius 100, dead zone 10.
class VisualStick : public ::testing::Test {
protected:
    void SetUp() override {
        RectTransform& area = ui.Element("VisualStick", nullptr, {800, 600});
        ring = &ui.Element("Ring", &area.transform(), {200, 200}, kRing);
        dot = &ui.Element("Dot", &ring->transform(), {40, 40});
        area.object().SetActive(false);  // created once its fields are set, as a scene load does
        stick = &area.object().Add<VisualJoystick>();
        stick->m_Amplitude = 100;
        stick->m_DeadZone = 10;
        stick->m_ContainerTr = ring;
        stick->m_DotTr = dot;
        area.object().SetActive(true);
        ui.world.Step();
    }
    // Pointer events at an offset from the ring's start, in screen pixels.
    void Press(Vec2 offset) { Queue(InputEvent::Kind::MouseDown, offset); }
    void Move(Vec2 offset) { Queue(InputEvent::Kind::MouseMove, offset); }
    void Release(Vec2 offset) { Queue(InputEvent::Kind::MouseUp, offset); }
    // Turns an offset into a screen point: centre (400, 300) plus the ring's start (-200, -100)
    // puts the ring at (200, 200), so an offset of (30, 40) lands on (230, 240). Offsets stay
    // relative to that start even after the ring has moved. Each event is followed by one step, so
    // its effect can be read as soon as the call returns.
    void Queue(InputEvent::Kind kind, Vec2 offset) {
        const Vec2 screen = Vec2(400, 300) + kRing + offset;
        ui.world.engine().input().Queue(InputEvent{kind, screen, 0, {}});
        ui.world.Step();
    }
    void ExpectVec(Vec2 got, Vec2 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    }
    static constexpr Vec2 kRing{-200, -100};
    UiTestScene ui;
    RectTransform* ring = nullptr;
    RectTransform* dot = nullptr;
    VisualJoystick* stick = nullptr;
};

TEST_F(VisualStick, InsideTheRingThePositionScalesAndTheDirectionHasADeadZone) {
    struct Case {
        // (30, 40) is 50 long: over the amplitude of 100 it gives (0.3, 0.4), and at unit length
        // (0.6, 0.8). (3, 4) is only 5 long, so its direction is zero while the position still
        // reports it. (6, 8) is exactly 10 long and already counts as outside the dead zone.
        Vec2 offset, position, direction;
    } cases[] = {
        {{30, 40}, {0.3f, 0.4f}, {0.6f, 0.8f}},
        {{3, 4}, {0.03f, 0.04f}, {0, 0}},
        {{6, 8}, {0.06f, 0.08f}, {0.6f, 0.8f}},  // on the dead zone's edge
        {{0, 0}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        Press(c.offset);
        EXPECT_TRUE(stick->IsTouching());
        ExpectVec(stick->GetJoystickPosition(), c.position, "position on the press");
        ExpectVec(stick->GetJoystickDirection(), c.direction, "direction on the press");
        ExpectVec(Vec2(dot->transform().localPosition()), c.offset, "dot");
        // A move to the same point must not change the position, so nothing may build up from
        // event to event.
        Move(c.offset);
        ExpectVec(stick->GetJoystickPosition(), c.position, "position held");
        Release(c.offset);
    }
}

TEST_F(VisualStick, DraggingPastTheRimPullsTheRingAlong) {
    Press({30, 40});
    // (300, 400) is 500 long. The dot stops at the rim, 100 along the same line, which is (60,
    // 80), and the ring takes up the remaining (240, 320).
    Move({300, 400});
    ExpectVec(ring->anchoredPosition(), kRing + Vec2(240, 320), "ring");
    ExpectVec(Vec2(dot->transform().localPosition()), {60, 80}, "dot");
    ExpectVec(stick->GetJoystickPosition(), {0.6f, 0.8f}, "position");
    ExpectVec(stick->GetJoystickDirection(), {0.6f, 0.8f}, "direction");
}

TEST_F(VisualStick, APressFarAwayMovesTheRingUnderThePointerWithZeroOutputs) {
    Press({500, 0});
    ExpectVec(ring->anchoredPosition(), kRing + Vec2(500, 0), "ring");
    ExpectVec(stick->GetJoystickPosition(), {0, 0}, "position");
    ExpectVec(stick->GetJoystickDirection(), {0, 0}, "direction");
    // The ring now sits at offset (500, 0), so this point is (30, 40) away from it.
    Move({530, 40});
    ExpectVec(stick->GetJoystickPosition(), {0.3f, 0.4f}, "measured from the moved ring");
}

TEST_F(VisualStick, AReleaseRestoresTheStartWhereverTheRingWent) {
    Press({500, 0});
    Move({900, 300});
    Release({900, 300});
    EXPECT_FALSE(stick->IsTouching());
    ExpectVec(ring->anchoredPosition(), kRing, "ring");
    ExpectVec(Vec2(dot->transform().localPosition()), {0, 0}, "dot");
    ExpectVec(stick->GetJoystickPosition(), {0, 0}, "position");
    ExpectVec(stick->GetJoystickDirection(), {0, 0}, "direction");
    Move({30, 40});  // not held: nothing follows the pointer
    ExpectVec(stick->GetJoystickPosition(), {0, 0}, "idle");
}

TEST_F(VisualStick, TheDemoMovesItsMarkersOnTheGround) {
    SceneObject& demo = ui.world.Create("Demo");
    SceneObject& p = ui.world.Create("P");
    SceneObject& d = ui.world.Create("D");
    auto& player = demo.Add<Demo_Player_VisualJoystick>();
    player.m_Joystick = stick;
    player.m_PositionTr = &p.transform();
    player.m_DirectionTr = &d.transform();
    player.m_Amplitude = 2;
    Press({30, 40});
    // One more step lets the demo read the new joystick values even if it updated before the stick
    // did in the last one.
    ui.world.Step();
    // The outputs (0.3, 0.4) and (0.6, 0.8) are doubled by the demo's amplitude of 2, and the
    // stick's y goes to the ground's z.
    EXPECT_NEAR(p.transform().localPosition().x, 0.6f, 1e-4f);
    EXPECT_NEAR(p.transform().localPosition().z, 0.8f, 1e-4f);
    EXPECT_NEAR(d.transform().localPosition().x, 1.2f, 1e-4f);
    EXPECT_NEAR(d.transform().localPosition().z, 1.6f, 1e-4f);
    EXPECT_FLOAT_EQ(d.transform().localPosition().y, 0);
}

}  // namespace
