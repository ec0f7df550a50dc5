/*
 * Steps a small world with fixed frame times and compares what the scenery components leave on
 * transforms and materials with values worked out from elapsed game time. Rotations mostly go
 * through one helper that tolerates rounding, while the last sway test demands equal bits. The
 * sway tests share a fixture that builds the trees first and lets a test change settings before
 * the first frame, because children added after that frame are not swayed.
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

// q and -q describe the same rotation, so the absolute dot product is compared with 1. It is the
// cosine of half the angle between the two, so a tolerance of 1e-5 lets about half a degree
// through.
void ExpectRotation(const Transform& t, const Vec3& euler, const char* what = "") {
    const Quat want = math::FromEuler(euler);
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), want)), 1.0f, 1e-5f) << what;
}

class WaterSurface : public ::testing::Test {
protected:
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes; the object
    // is then looked up by it, so each call needs its own.
    MeshRenderer& Place(const char* name, float speed) {
        world.Build(std::string(R"({"objects": [{"path": ")") + name +
                    R"(", "components": [{"type": "MeshRenderer", "fields": {"mesh": "barrel", "material": "sand"}},
                        {"type": "Water", "fields": {"_speed": )" + std::to_string(speed) + "}}]}]}");
        return *world.scene().Find(name)->Get<MeshRenderer>();
    }
    TestWorld world;
};

TEST_F(WaterSurface, ScrollsItsOwnMaterialWithGameTimeAndStopsWithIt) {
    MeshRenderer& still = Place("Still", 0);
    MeshRenderer& water = Place("Water", 0.5f);
    world.StepSeconds(10, 0.1f);
    const Vec2 offset = water.material()->textureOffset;
    // 100 frames of 0.1 s at speed 0.5 scroll x by 0.5 * 10 = 5, and y a tenth as far.
    EXPECT_NEAR(offset.x, 5.0f, 1e-3f);
    EXPECT_NEAR(offset.y, 0.5f, 1e-4f);
    EXPECT_EQ(still.material()->textureOffset, Vec2(0, 0));
    EXPECT_EQ(water.sharedMaterial()->textureOffset, Vec2(0, 0));  // the shared asset stays

    world.engine().time().SetTimeScale(0);
    world.Step(30);
    EXPECT_EQ(water.material()->textureOffset, offset);
}

TEST(Spinner, TurnsAHundredDegreesASecondKeepingXAndZ) {
    TestWorld world;
    SceneObject& o = world.Create("Spinner");
    o.transform().SetEulerAngles(Vec3(10, 30, 0));
    o.Add<Rotate>();
    world.Step(1, 0);  // first frame, no time passes
    world.StepSeconds(1, 0.05f);
    // One second at 100 degrees a second takes the heading from 30 to 130.
    ExpectRotation(o.transform(), Vec3(10, 130, 0));
}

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
    // The Y sway switch and the heading spread keep their defaults here; a test that needs others
    // sets them on the returned component before stepping.
    TreeSwinger& Place(int trees) {
        SceneObject& root = world.Create("Trees");
        for (int i = 0; i < trees; ++i) world.Create("Tree" + std::to_string(i), &root.transform());
        TreeSwinger& s = root.Add<TreeSwinger>();
        s.swingSpeedX = 2;
        s.swingMaxAngleX = 10;
        s.swingSpeedY = 1;
        s.swingMaxAngleY = 6;
        s.direction = 40;
        return s;
    }
    Transform& Tree(int i) { return world.scene().Find("Tree" + std::to_string(i))->transform(); }
    TestWorld world;
};

TEST_F(Swaying, WithoutSpreadAllTreesMoveInStep) {
    TreeSwinger& s = Place(3);
    s.enableYAxisSwinging = true;
    world.StepSeconds(0.5, 0.05f);
    // The expected angles use the clock's actual reading, not the 0.5 s asked for. At T = 0.5 they
    // are about 8.4 and 2.9 degrees.
    const double T = world.now();
    const Vec3 want(10 * std::sin(T * 2), 6 * std::sin(T * 1), 0);
    for (int i = 0; i < 3; ++i) ExpectRotation(Tree(i), want, "tree");
}

TEST_F(Swaying, WithYSwayOffEachTreeHoldsItsOwnHeading) {
    TreeSwinger& s = Place(4);
    s.directionRandomness = 30;
    world.StepSeconds(0.7, 0.05f);
    const double T = world.now();
    float firstHeading = 0;
    bool headingsDiffer = false;
    for (int i = 0; i < 4; ++i) {
        const Vec3 e = Tree(i).eulerAngles();
        const float heading = e.y;
        // A direction of 40 with a spread of 30 either way bounds the heading to 10..70; the small
        // margin absorbs the conversion back from a quaternion.
        EXPECT_GE(heading, 10 - 1e-3f);
        EXPECT_LE(heading, 70 + 1e-3f);
        ExpectRotation(Tree(i), Vec3(10 * std::sin(T * 2), heading, 0), "X sway with the held heading");
        if (i == 0) firstHeading = heading;
        headingsDiffer |= std::abs(heading - firstHeading) > 1e-3f;
        // The heading holds while X keeps swaying.
        world.Step();
        EXPECT_NEAR(Tree(i).eulerAngles().y, heading, 1e-3f);
    }
    EXPECT_TRUE(headingsDiffer);
}

TEST_F(Swaying, TreesAddedAfterTheFirstFrameStayStillAndDeeperOnesFollowTheirParent) {
    Place(1);
    SceneObject& branch = world.Create("Branch", &Tree(0));
    world.Step();
    SceneObject& late = world.Create("Late", &world.scene().Find("Trees")->transform());
    world.StepSeconds(0.6, 0.05f);
    ExpectRotation(late.transform(), Vec3(0, 0, 0), "late child");
    ExpectRotation(branch.transform(), Tree(0).eulerAngles(), "grandchild");
    // The branch existed before the first frame, yet its local rotation is still identity: only
    // direct children are turned, and deeper objects inherit it.
    EXPECT_EQ(branch.transform().localRotation(), Quat(1, 0, 0, 0));
}

// The sway is the rotation setting Euler angles gives, to the last bit, whatever turns the
// trees' parent has and when a tree has moved to another parent.
TEST_F(Swaying, ATreeTurnsExactlyAsItsEulerAnglesWouldTurnIt) {
    Place(2);
    SceneObject& root = *world.scene().Find("Trees");
    root.transform().SetEulerAngles(Vec3(5, 30, -8));
    SceneObject& other = world.Create("Other");
    other.transform().SetEulerAngles(Vec3(-20, 75, 3));
    world.Step();
    // Made after the first frame, these are not swayed: they show what the angles give.
    Transform& same = world.Create("Same", &root.transform()).transform();
    Transform& elsewhere = world.Create("Elsewhere", &other.transform()).transform();
    // Moved after the first frame, the tree must still sway, now under a parent with other turns.
    // Its reference object shares that parent, so the local rotations are comparable.
    Tree(1).SetParent(&other.transform());
    for (int i = 0; i < 5; ++i) {
        world.Step(1, 0.05f);
        // The sine is taken in double and narrowed before the multiplication; another order could
        // round differently and break the exact comparison below.
        const float x = 10 * static_cast<float>(std::sin(world.now() * 2));
        same.SetEulerAngles(Vec3(x, 40, 0));
        elsewhere.SetEulerAngles(Vec3(x, 40, 0));
        EXPECT_EQ(Tree(0).localRotation(), same.localRotation()) << "frame " << i;
        EXPECT_EQ(Tree(1).localRotation(), elsewhere.localRotation()) << "frame " << i;
    }
}

}  // namespace
