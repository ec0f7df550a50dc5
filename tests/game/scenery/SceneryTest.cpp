/*
 * Checks scenery components by the rotation or texture offset a frame shows at the current game
 * time, mostly without expecting transforms to change. The tests build a small scene in a
 * TestWorld, step it, then compare against an angle or offset worked out from world.now(). For
 * turning and swaying objects, Drawn combines the renderer's motion with the transform, while
 * separate checks confirm that the transform itself stays put. RotStabler is the exception, as its
 * result is read straight from the transform.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/scenery/Rotate.h"
#include "game/scenery/RotStabler.h"
#include "game/scenery/TreeSwinger.h"
#include "game/scenery/Water.h"
#include "platform/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

// Compares orientations, not components: q and -q are the same rotation, so the absolute dot
// product is 1 for a match. The 1e-5 tolerance lets through a difference of about half a degree.
void ExpectRotation(const Quat& q, const Vec3& euler, const char* what = "") {
    const Quat want = math::FromEuler(euler);
    EXPECT_NEAR(std::abs(glm::dot(q, want)), 1.0f, 1e-5f) << what;
}
void ExpectRotation(const Transform& t, const Vec3& euler, const char* what = "") { ExpectRotation(t.rotation(), euler, what); }

// The rotation an object's renderer is drawn with: its transform's, turned by its motion at the
// game time.
Quat Drawn(const SceneObject& o, double now) {
    const MeshRenderer& r = *o.Get<MeshRenderer>();
    // Without a pivot the identity (w first) stands in for its rotation. The motion's turn
    // multiplies from the left, so it applies in world space after the object's own rotation.
    const Transform* pivot = r.motion.pivot.get();
    return MotionTurn(r.motion, pivot ? pivot->rotation() : Quat(1, 0, 0, 0), now) * o.transform().rotation();
}

class WaterSurface : public ::testing::Test {
protected:
    MeshRenderer& Place(const char* name, float speed) {
        // The name is pasted in unescaped, so it must need no JSON escaping. std::to_string writes
        // 0.5 as 0.500000, which is still a valid JSON number.
        world.Build(std::string(R"({"objects": [{"path": ")") + name +
                    R"(", "components": [{"type": "MeshRenderer", "fields": {"mesh": "barrel", "material": "sand"}},
                        {"type": "Water", "fields": {"_speed": )" + std::to_string(speed) + "}}]}]}");
        return *world.scene().Find(name)->Get<MeshRenderer>();
    }
    TestWorld world;
};

// The scroll is drawn: the offset a frame shows is the material's at the game time.
TEST_F(WaterSurface, ScrollsItsOwnMaterialWithGameTimeAndStopsWithIt) {
    MeshRenderer& still = Place("Still", 0);
    MeshRenderer& water = Place("Water", 0.5f);
    // At speed 0.5, ten seconds should scroll x by 0.5 * 10 = 5 and y by a tenth of that, 0.5.
    world.StepSeconds(10, 0.1f);
    const Vec2 offset = water.material()->OffsetAt(world.now());
    EXPECT_NEAR(offset.x, 5.0f, 1e-3f);
    EXPECT_NEAR(offset.y, 0.5f, 1e-4f);
    EXPECT_EQ(still.material()->OffsetAt(world.now()), Vec2(0, 0));
    EXPECT_EQ(water.sharedMaterial()->OffsetAt(world.now()), Vec2(0, 0));  // the shared asset stays

    // Frames go on but game time does not, so the offset can be compared for exact equality.
    world.engine().time().SetTimeScale(0);
    world.Step(30);
    EXPECT_EQ(water.material()->OffsetAt(world.now()), offset);
}

// Drawn turning, with what hangs under it; its transform holds still.
TEST(Spinner, TurnsAHundredDegreesASecondKeepingXAndZ) {
    TestWorld world;
    SceneObject& o = world.Create("Spinner");
    o.transform().SetEulerAngles(Vec3(10, 30, 0));
    o.Add<MeshRenderer>();
    SceneObject& part = world.Create("Part", &o.transform());
    part.transform().SetLocalPosition({1, 0, 0});
    part.Add<MeshRenderer>();
    o.Add<Rotate>();
    // Uses up the first frame at zero time, so the following second accounts for the whole turn:
    // yaw 30 + 100 = 130.
    world.Step(1, 0);  // first frame, no time passes
    world.StepSeconds(1, 0.05f);
    ExpectRotation(Drawn(o, world.now()), Vec3(10, 130, 0));
    ExpectRotation(o.transform(), Vec3(10, 30, 0), "the transform");
    EXPECT_EQ(part.Get<MeshRenderer>()->motion.pivot.get(), &o.transform());
    ExpectRotation(Drawn(part, world.now()), Vec3(10, 130, 0), "a part");
}

// The parent is tilted as well as yawed, so a fixed local rotation could not pass; the child's
// world rotation must be restored after every parent change.
TEST(OrientationKeeper, HoldsItsWorldRotationWhateverTheParentDoes) {
    TestWorld world;
    SceneObject& parent = world.Create("Parent");
    SceneObject& kept = world.Create("Kept", &parent.transform());
    kept.Add<RotStabler>();
    for (float yaw : {0.0f, 45.0f, 170.0f}) {
        parent.transform().SetEulerAngles(Vec3(20, yaw, 5));
        world.Step();
        ExpectRotation(kept.transform(), Vec3(-90, 0, 0));
    }
}

class Swaying : public ::testing::Test {
protected:
    // The trees exist before the component is added, and its settings are written before the first
    // step.
    TreeSwinger& Place(int trees) {
        SceneObject& root = world.Create("Trees");
        for (int i = 0; i < trees; ++i) world.Create("Tree" + std::to_string(i), &root.transform()).Add<MeshRenderer>();
        TreeSwinger& s = root.Add<TreeSwinger>();
        s.swingSpeedX = 2;
        s.swingMaxAngleX = 10;
        s.swingSpeedY = 1;
        s.swingMaxAngleY = 6;
        s.direction = 40;
        return s;
    }
    // Looks the tree up by name rather than by path, so it is still found after moving to another
    // parent.
    Transform& Tree(int i) { return world.scene().Find("Tree" + std::to_string(i))->transform(); }
    Quat DrawnTree(int i) { return Drawn(Tree(i).object(), world.now()); }
    TestWorld world;
};

TEST_F(Swaying, WithoutSpreadAllTreesMoveInStep) {
    TreeSwinger& s = Place(3);
    s.enableYAxisSwinging = true;
    world.StepSeconds(0.5, 0.05f);
    const double T = world.now();
    // With Y sway on, yaw swings about zero as 6 * sin(T); the direction of 40 plays no part in
    // it.
    const Vec3 want(10 * std::sin(T * 2), 6 * std::sin(T * 1), 0);
    for (int i = 0; i < 3; ++i) ExpectRotation(DrawnTree(i), want, "tree");
}

TEST_F(Swaying, WithYSwayOffEachTreeHoldsItsOwnHeading) {
    TreeSwinger& s = Place(4);
    // Headings may now lie within 40 - 30 = 10 and 40 + 30 = 70, the bounds checked below.
    s.directionRandomness = 30;
    world.StepSeconds(0.7, 0.05f);
    const double T = world.now();
    float firstHeading = 0;
    bool headingsDiffer = false;
    for (int i = 0; i < 4; ++i) {
        const Vec3 e = Tree(i).eulerAngles();
        const float heading = e.y;
        EXPECT_GE(heading, 10 - 1e-3f);
        EXPECT_LE(heading, 70 + 1e-3f);
        ExpectRotation(DrawnTree(i), Vec3(10 * std::sin(T * 2), heading, 0), "X sway with the held heading");
        if (i == 0) firstHeading = heading;
        // Each tree is compared with the first, so one differing heading is enough to show the
        // spread is per tree.
        headingsDiffer |= std::abs(heading - firstHeading) > 1e-3f;
        // The heading holds while X keeps swaying; the transform holds still.
        const Quat before = Tree(i).rotation();
        world.Step();
        EXPECT_EQ(Tree(i).rotation(), before);
        ExpectRotation(DrawnTree(i), Vec3(10 * std::sin(world.now() * 2), heading, 0), "a frame later");
    }
    EXPECT_TRUE(headingsDiffer);
}

TEST_F(Swaying, TreesAddedAfterTheFirstFrameStayStillAndDeeperOnesFollowTheirParent) {
    Place(1);
    SceneObject& branch = world.Create("Branch", &Tree(0));
    branch.transform().SetLocalPosition({0, 2, 0});
    branch.Add<MeshRenderer>();
    // This first frame must fall between the two creations: Branch exists before it, Late only
    // afterwards.
    world.Step();
    SceneObject& late = world.Create("Late", &world.scene().Find("Trees")->transform());
    late.Add<MeshRenderer>();
    world.StepSeconds(0.6, 0.05f);
    ExpectRotation(Drawn(late, world.now()), Vec3(0, 0, 0), "late child");
    ExpectRotation(Drawn(branch, world.now()), math::ToEuler(DrawnTree(0)), "grandchild");
    // It swings about the tree's foot, not its own origin.
    EXPECT_EQ(branch.Get<MeshRenderer>()->motion.pivot.get(), &Tree(0));
    // The sway reaches the branch through its renderer's pivot, so its local rotation remains
    // exactly the identity.
    EXPECT_EQ(branch.transform().localRotation(), Quat(1, 0, 0, 0));
}

// The drawn sway is the rotation setting Euler angles (x, heading, 0) gives, whatever turns the
// trees' parent has and when a tree has moved to another parent.
TEST_F(Swaying, ATreeIsDrawnAsItsEulerAnglesWouldTurnIt) {
    Place(2);
    SceneObject& root = *world.scene().Find("Trees");
    root.transform().SetEulerAngles(Vec3(5, 30, -8));
    SceneObject& other = world.Create("Other");
    other.transform().SetEulerAngles(Vec3(-20, 75, 3));
    // The first frame runs while both trees are still under the tilted root; Tree1 changes parent
    // only afterwards.
    world.Step();
    Tree(1).SetParent(&other.transform());
    for (int i = 0; i < 5; ++i) {
        world.Step(1, 0.05f);
        const float x = 10 * static_cast<float>(std::sin(world.now() * 2));
        // Both trees expect the same world angles although their parents are turned differently,
        // so a parent's rotation must not leak into the sway.
        ExpectRotation(DrawnTree(0), Vec3(x, 40, 0), "under its parent");
        ExpectRotation(DrawnTree(1), Vec3(x, 40, 0), "moved elsewhere");
    }
}

}  // namespace
