#include <gtest/gtest.h>

#include "platform/render/VirtualCamera.h"
#include "tests/platform/render/RenderTestScene.h"

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(Camera, ScreenToWorldAndBackRoundTrip) {
    RenderWorld w;
    Camera& cam = w.AddCamera({2, 9, -7}, {0, 0, 1});
    cam.fieldOfView = 50;
    const Screen screen{1080, 1920};
    // The samples cover the centre, two opposite corners and depths from 0.5 to 1000; the wider
    // 1e-2 tolerance is in pixels for x and y.
    for (const Vec3 p : {Vec3(540, 960, 10), Vec3(0, 0, 3), Vec3(1080, 1920, 1000), Vec3(100, 1700, 0.5f)}) {
        const Vec3 world = cam.ScreenToWorldPoint(p, screen);
        ExpectNear(cam.WorldToScreenPoint(world, screen), p, 1e-2f);
        // z is the distance along the view axis.
        EXPECT_NEAR(glm::dot(world - cam.transform().position(), cam.transform().forward()), p.z, 1e-3f);
    }
    // The screen centre lies straight ahead.
    ExpectNear(cam.ScreenToWorldPoint({540, 960, 5}, screen), cam.transform().position() + cam.transform().forward() * 5.0f);
    // Up on screen is up in the world, right is right.
    EXPECT_GT(cam.ScreenToWorldPoint({540, 1900, 5}, screen).y, cam.ScreenToWorldPoint({540, 20, 5}, screen).y);
    EXPECT_GT(cam.ScreenToWorldPoint({1000, 960, 5}, screen).x, cam.ScreenToWorldPoint({80, 960, 5}, screen).x);
}

TEST(Camera, MainIsTheFirstMarkedMainElseTheFirst) {
    RenderWorld w;
    Camera& a = w.AddCamera({0, 0, 0}, {0, 0, 1});
    Camera& b = w.AddCamera({0, 0, 0}, {0, 0, 1});
    // Clearing only this flag moves the choice to b, so a new camera starts out marked. With both
    // cleared the first camera wins again, until it is disabled and skipped.
    a.isMain = false;
    EXPECT_EQ(Camera::Main(w.scene()), &b);
    b.isMain = false;
    EXPECT_EQ(Camera::Main(w.scene()), &a);
    a.SetEnabled(false);
    EXPECT_EQ(Camera::Main(w.scene()), &b);
}

class VirtualCameraTest : public ::testing::Test {
protected:
    VirtualCamera& AddRig(const std::string& name, int priority, const Vec3& offset) {
        SceneObject& o = w.Create(name);
        VirtualCamera& v = o.Add<VirtualCamera>();
        v.priority = priority;
        v.follow = &target->transform();
        v.offset = offset;
        return v;
    }
    // Must stay above cam and target: members initialise in declaration order, and both are
    // created from this world and refer into it.
    RenderWorld w;
    Camera& cam = w.AddCamera({0, 0, 0}, {0, 0, 1});
    SceneObject* target = &w.Create("Player");
};

TEST_F(VirtualCameraTest, HighestPriorityDrivesTheCameraAndFollowsItsTarget) {
    AddRig("Low", 5, {0, 20, -20});
    AddRig("High", 10, {0, 10, -8});
    // The expected position is target plus offset: (3, 0, 4) + (0, 10, -8) = (3, 10, -4). Looking
    // back at the target gives the direction (0, -10, 8).
    target->transform().SetPosition({3, 0, 4});
    w.Step();
    // The first rig takes the camera at once, looking at the target.
    ExpectNear(cam.transform().position(), {3, 10, -4});
    ExpectNear(cam.transform().forward(), glm::normalize(Vec3(0, -10, 8)));
    target->transform().SetPosition({5, 0, 4});
    w.Step();
    ExpectNear(cam.transform().position(), {5, 10, -4});
}

TEST_F(VirtualCameraTest, PrioritySwitchBlendsToTheNewPose) {
    VirtualCamera& a = AddRig("A", 10, {0, 10, -8});
    VirtualCamera& b = AddRig("B", 5, {0, 20, -2});
    w.Step();
    ExpectNear(cam.transform().position(), {0, 10, -8});
    // As the game does it: one rig's priority becomes the other's plus one.
    b.priority = a.priority + 1;
    // One step starts the blend, so the height must lie strictly between A's 10 and B's 20. The
    // 0.05 seconds added below carry the clock past the end of the blend.
    w.Step();
    const Vec3 mid = cam.transform().position();
    EXPECT_GT(mid.y, 10.0f);
    EXPECT_LT(mid.y, 20.0f) << "a switch blends instead of cutting";
    w.StepSeconds(b.blendTime + 0.05);
    ExpectNear(cam.transform().position(), {0, 20, -2});
    ExpectNear(cam.transform().forward(), glm::normalize(Vec3(0, -20, 2)));
}

TEST_F(VirtualCameraTest, TiesGoToTheLaterEnabledAndDisabledRigsDropOut) {
    VirtualCamera& a = AddRig("A", 10, {0, 10, -8});
    VirtualCamera& b = AddRig("B", 10, {0, 20, -2});
    EXPECT_EQ(CameraDirector::Live(w.scene()), &b);
    // Switching a off and on makes it the most recently enabled, so it wins the tie although b was
    // added later. Deactivating the whole object drops a rig just as disabling the component does.
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(CameraDirector::Live(w.scene()), &a);
    a.object().SetActive(false);
    EXPECT_EQ(CameraDirector::Live(w.scene()), &b);
    b.SetEnabled(false);
    EXPECT_EQ(CameraDirector::Live(w.scene()), nullptr);
    // With no live rig the camera stays where it is.
    w.Step();
    const Vec3 before = cam.transform().position();
    w.Step(3);
    ExpectNear(cam.transform().position(), before);
}

TEST_F(VirtualCameraTest, RigWithoutTargetUsesItsOwnTransform) {
    VirtualCamera& v = AddRig("Fixed", 1, {0, 0, 0});
    // Without a target the rig's own rotation is used too, not a look-at direction. The offset is
    // zero here, so it plays no part in the result.
    v.follow = nullptr;
    v.transform().SetPosition({1, 2, 3});
    v.transform().SetEulerAngles({30, 45, 0});
    w.Step();
    ExpectNear(cam.transform().position(), {1, 2, 3});
    EXPECT_LT(math::AngleBetween(cam.transform().rotation(), v.transform().rotation()), 0.01f);
}

// A pose offset rides on the rig's pose, moves the camera at once, and is left out of a blend:
// after the switch the camera stands at the new rig's pose plus the offset, with no jump.
TEST_F(VirtualCameraTest, APoseOffsetRidesOnTheRigAndStaysOutOfTheBlend) {
    VirtualCamera& a = AddRig("A", 10, {0, 10, -8});
    VirtualCamera& b = AddRig("B", 5, {0, 20, -2});
    w.Step();
    cam.SetPoseOffset({0, 0, -6});
    ExpectNear(cam.transform().position(), {0, 10, -14});
    w.Step();
    ExpectNear(cam.transform().position(), {0, 10, -14});
    b.priority = a.priority + 1;
    w.Step();
    // One frame into the blend: near where it started, not an offset further away.
    EXPECT_LT(glm::distance(cam.transform().position(), Vec3(0, 10, -14)), 1.0f);
    w.StepSeconds(b.blendTime + 0.05);
    ExpectNear(cam.transform().position(), {0, 20, -8});
    cam.SetPoseOffset(Vec3(0));
    ExpectNear(cam.transform().position(), {0, 20, -2});
}
