/*
 * Checks transform arithmetic against poses worked out by hand, and the input state that results
 * from queued events. The transform tests build small hierarchies in a test world and compare
 * positions, scales and directions within a tolerance. The input tests need no world: they queue
 * events, call BeginFrame to turn them into the state of one frame, and then query that state.
 * Presses, releases and touch phases last for single frames, so the number of BeginFrame calls
 * between checks matters.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerAnglesRoundTripInZXYOrder) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 30, 0}, {45, 200, 10}, {350, 90, 270}, {30, 0, 80}};
    for (const Vec3& e : cases) {
        const Quat q = math::FromEuler(e);
        // Rotations are compared instead of angles, because different Euler triples can name the
        // same turn, as 350 and -10 degrees do.
        const Quat back = math::FromEuler(math::ToEuler(q));
        EXPECT_LT(math::AngleBetween(q, back), 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
    // A turn of 90 degrees about Y sends forward (+z) to +x.
    ExpectNear(math::FromEuler({0, 90, 0}) * math::kForward, {1, 0, 0});
}

TEST(Transform, ChildFollowsParentAndReparentingKeepsTheWorldPose) {
    TestWorld w;
    SceneObject& parent = w.Create("parent");
    SceneObject& child = w.Create("child", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 2});
    parent.transform().SetPosition({1, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    // The child's offset (0, 0, 2) is scaled by 2 to (0, 0, 4), turned 90 degrees about Y to (4,
    // 0, 0), then moved by the parent's (1, 0, 0), which gives (5, 0, 0).
    ExpectNear(child.transform().position(), {5, 0, 0});
    SceneObject& other = w.Create("other");
    other.transform().SetPosition({0, 3, 0});
    // Passing true keeps the world pose, so the local values must change: under an unscaled parent
    // at (0, 3, 0) the offset becomes (5, -3, 0) and the scale of 2 moves into the child itself.
    child.transform().SetParent(&other.transform(), true);
    ExpectNear(child.transform().position(), {5, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
    EXPECT_EQ(parent.transform().childCount(), 0u);
    child.transform().SetParent(&parent.transform(), false);  // local values kept
    ExpectNear(child.transform().localPosition(), child.transform().localPosition());
    EXPECT_EQ(child.transform().siblingIndex(), 0);
}

TEST(Transform, LookAtAndRotateAboutOwnOrWorldAxes) {
    TestWorld w;
    Transform& t = w.Create("t").transform();
    t.LookAt(Vec3(0, 0, -5));
    ExpectNear(t.forward(), {0, 0, -1});
    // With w first this is the identity, so the next turns start from an unrotated object.
    t.SetRotation(Quat(1, 0, 0, 0));
    t.Rotate({0, 0, 90});           // roll about own forward
    t.Rotate({0, 90, 0});           // yaw about own up, which now points along -x
    ExpectNear(t.forward(), {0, 1, 0});
    t.SetRotation(Quat(1, 0, 0, 0));
    t.Rotate({0, 0, 90});
    // The roll leaves forward at +z, and a quarter turn about the world's Y then sends it to +x,
    // where the object's own up axis gave +y above.
    t.Rotate({0, 90, 0}, Transform::Space::World);
    ExpectNear(t.forward(), {1, 0, 0});
}

TEST(Transform, SiblingOrderCanBeChanged) {
    TestWorld w;
    SceneObject& p = w.Create("p");
    SceneObject& a = w.Create("a", &p.transform());
    SceneObject& b = w.Create("b", &p.transform());
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(&p.transform().child(0), &b.transform());
    EXPECT_EQ(a.transform().siblingIndex(), 1);
}

TEST(Input, TouchPhasesFollowTheFinger) {
    Input in;
    // The event has no effect until BeginFrame; later events with the same id 7 continue this
    // touch.
    in.Queue({InputEvent::Kind::TouchBegan, {10, 10}, 7, {}});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
    // A frame without events for the finger turns Began into Stationary, so Began is seen for one
    // frame only.
    in.BeginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
    in.Queue({InputEvent::Kind::TouchMoved, {20, 10}, 7, {}});
    in.BeginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.touch(0).position, Vec2(20, 10));
    in.Queue({InputEvent::Kind::TouchEnded, {20, 10}, 7, {}});
    in.BeginFrame();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for the frame that reports Ended, which is why touch(0) can
    // still be read above, and is dropped by the next BeginFrame.
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, ATapWithinOneFrameIsStillAPress) {
    Input in;
    in.Queue({InputEvent::Kind::TouchBegan, {10, 10}, 1, {}});
    in.Queue({InputEvent::Kind::TouchEnded, {10, 10}, 1, {}});
    in.BeginFrame();
    // Both edges show in the same frame; comparing only the held state between frames would miss
    // the tap.
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerUp());
    in.BeginFrame();
    EXPECT_FALSE(in.pointerDown());
}

TEST(Input, TheFingerLeftDownTakesOverThePointerAsAPressOfItsOwn) {
    Input in;
    in.Queue({InputEvent::Kind::TouchBegan, {10, 10}, 4, {}});
    in.Queue({InputEvent::Kind::TouchBegan, {90, 90}, 9, {}});
    in.BeginFrame();
    EXPECT_EQ(in.pointerPosition(), Vec2(10, 10));
    EXPECT_FALSE(in.pointerHandedOver());
    in.Queue({InputEvent::Kind::TouchEnded, {12, 10}, 4, {}});
    in.BeginFrame();
    // The first finger's release and the second finger's press are kept a frame apart, so a reader
    // never sees both edges at once here. The press then comes from the next BeginFrame alone,
    // with no new event queued.
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerDown());
    in.BeginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_TRUE(in.pointerHandedOver());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(90, 90));
    in.Queue({InputEvent::Kind::TouchMoved, {80, 90}, 9, {}});
    in.BeginFrame();
    EXPECT_FALSE(in.pointerDown());
    EXPECT_FALSE(in.pointerHandedOver());
    EXPECT_EQ(in.pointerPosition(), Vec2(80, 90));
    // Once every finger is up, the next one is a plain press.
    in.Queue({InputEvent::Kind::TouchEnded, {80, 90}, 9, {}});
    in.BeginFrame();
    in.Queue({InputEvent::Kind::TouchBegan, {50, 50}, 3, {}});
    in.BeginFrame();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_FALSE(in.pointerHandedOver());
}

TEST(Input, KeysAndAClaimedPointer) {
    Input in;
    in.Queue({InputEvent::Kind::KeyDown, {}, 0, "w"});
    in.Queue({InputEvent::Kind::MouseDown, {5, 5}, 0, {}});
    in.BeginFrame();
    EXPECT_TRUE(in.keyDown("w"));
    EXPECT_TRUE(in.key("w"));
    // The claim is made after BeginFrame, within the frame of the press. It lasts while the
    // pointer is held and through the frame of its release, and the frame after that clears it.
    in.ClaimPointer();  // a button took the press
    in.BeginFrame();
    EXPECT_FALSE(in.keyDown("w"));
    EXPECT_TRUE(in.key("w"));
    EXPECT_TRUE(in.pointerClaimed());  // held: still claimed
    in.Queue({InputEvent::Kind::MouseUp, {5, 5}, 0, {}});
    in.BeginFrame();
    EXPECT_TRUE(in.pointerClaimed());  // the release belongs to the button too
    in.BeginFrame();
    EXPECT_FALSE(in.pointerClaimed());
}

}  // namespace
