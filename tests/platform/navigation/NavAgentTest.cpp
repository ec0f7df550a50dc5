/*
 * Steps a small world in which agents walk over a mesh made from a floor and an optional wall, and
 * checks where they end up and what they report. The fixture builds the level and the agents; a
 * test then sets destinations, steps the world and reads positions, remaining distance and whether
 * an agent is on the mesh. Those reports change as the world steps, so a destination set on an
 * agent shows a distance only after a further step. Other tests cover disabling, a crowd with too
 * few places, avoidance, triggers, and scenes that yield no mesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/base/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationRegistration.h"
#include "platform/navigation/internal/NavObstacle.h"
#include "platform/navigation/internal/NavWalkable.h"
#include "platform/navigation/internal/NavigationSettings.h"
#include "platform/navigation/internal/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "tests/support/TempPath.h"
#include "tests/support/TestWorld.h"

namespace {

// A 20 x 20 floor with its top at y = 0, optionally a wall across x = 0 from z = -6 to 6.
class NavAgentTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterNavigationComponents(); }

    // Lays out the level through components, settings first. The floor's box is 1 thick and
    // centred at y = -0.5, which puts its top at 0. The wall is 12 long on a floor reaching from z
    // = -10 to 10, so a gap of 4 stays open at either end.
    void Level(bool wall = false, int maxAgents = 16) {
        world.Create("Navigation").Add<NavigationSettings>().maxAgents = maxAgents;
        SceneObject& ground = world.Create("Ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.Add<BoxCollider>().size = {20, 1, 20};
        ground.Add<NavWalkable>();
        if (!wall) return;
        SceneObject& w = world.Create("Wall");
        w.transform().SetPosition({0, 1, 0});
        w.transform().SetLocalScale({1, 2, 12});  // a unit box scaled up
        w.Add<BoxCollider>();
        w.Add<NavObstacle>();
    }
    NavAgent& Agent(const Vec3& at) {
        SceneObject& o = world.Create("Agent");
        o.transform().SetPosition(at);
        return o.Add<NavAgent>();
    }
    static Vec3 Pos(const NavAgent& a) { return a.transform().position(); }
    // Steps until the agent is within `d` of its destination's path end, up to `seconds`.
    bool WalkUntilWithin(NavAgent& a, float d, float seconds) {
        // Sixty steps make one second of game time. While no path is ready the remaining distance
        // is infinite, so the loop cannot end early for want of a path.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            world.Step();
            if (a.remainingDistance() < d) return true;
        }
        return false;
    }

    TestWorld world;
};

TEST_F(NavAgentTest, WalksRoundAWallToItsDestination) {
    Level(true);
    NavAgent& a = Agent({-4, 0, 0});
    a.SetDestination({4, 0, 0});
    // If the agent never crosses x = 0 this stays 0, and the check that it passed beyond 6 fails.
    float crossedAtZ = 0;
    bool arrived = false;
    for (int i = 0; i < 600 && !arrived; ++i) {
        const Vec3 before = Pos(a);
        world.Step();
        // Takes z at the step in which x changes sign, which tells the way round the wall's end
        // from a way through it.
        if (before.x < 0 && Pos(a).x >= 0) crossedAtZ = Pos(a).z;
        arrived = a.remainingDistance() < 0.1f;
    }
    ASSERT_TRUE(arrived);
    EXPECT_GT(std::abs(crossedAtZ), 6.0f);  // passed beyond the wall's end, not through it
    EXPECT_NEAR(Pos(a).x, 4, 0.1f);
    EXPECT_NEAR(Pos(a).z, 0, 0.1f);
    EXPECT_NEAR(Pos(a).y, 0, 0.01f);  // on the floor, not a voxel above it
}

TEST_F(NavAgentTest, SpeedChangeAppliesWhileWalking) {
    Level();
    NavAgent& a = Agent({-9, 0, 0});
    a.speed = 2;
    // The high acceleration and the 30 steps of warm-up bring the agent to full speed before
    // measuring starts, so one second at speed 2 covers close to 2 units.
    a.acceleration = 100;
    a.SetDestination({9, 0, 0});
    world.Step(30);
    const float x0 = Pos(a).x;
    world.Step(60);
    const float slow = Pos(a).x - x0;
    a.speed = 6;
    world.Step(60);
    // Subtracting the start and the slow stretch leaves the last second alone. In total the agent
    // covers at most about 1 + 2 + 6 = 9 of the 18 units, so arrival does not distort the figures.
    const float fast = Pos(a).x - x0 - slow;
    EXPECT_NEAR(slow, 2, 0.1f);
    EXPECT_NEAR(fast, 6, 0.3f);
    // No game time, no movement.
    world.engine().time().SetTimeScale(0);
    const Vec3 paused = Pos(a);
    world.Step(30);
    EXPECT_EQ(Pos(a), paused);
}

TEST_F(NavAgentTest, DisabledAgentKeepsItsPlaceAndResumesWhenEnabled) {
    Level();
    NavAgent& a = Agent({-8, 0, 0});
    a.SetDestination({8, 0, 0});
    world.Step(30);
    a.SetEnabled(false);
    const Vec3 stopped = Pos(a);
    world.Step(60);
    EXPECT_EQ(Pos(a), stopped);
    // A disabled agent has no distance to report, but it keeps its destination: the walk below
    // resumes without a new SetDestination.
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    a.SetEnabled(true);
    world.Step();
    EXPECT_LT(glm::length(Pos(a) - stopped), 0.1f);  // from where it stood, no jump
    EXPECT_TRUE(WalkUntilWithin(a, 0.1f, 10));
    EXPECT_NEAR(Pos(a).x, 8, 0.1f);
}

TEST_F(NavAgentTest, ObjectMovedWhileDisabledStartsFromThere) {
    Level();
    NavAgent& a = Agent({-8, 0, 0});
    a.SetDestination({8, 0, 0});
    world.Step(30);
    a.SetEnabled(false);
    // The object is moved while the agent is off, so enabling must take the start from the
    // transform and not from the place the agent last held.
    a.transform().SetPosition({0, 0, 7});
    a.SetEnabled(true);
    world.Step();
    EXPECT_LT(glm::length(Pos(a) - Vec3(0, 0, 7)), 0.2f);
    EXPECT_TRUE(WalkUntilWithin(a, 0.1f, 10));
    EXPECT_NEAR(Pos(a).x, 8, 0.1f);
    EXPECT_NEAR(Pos(a).z, 0, 0.1f);
}

TEST_F(NavAgentTest, RemainingDistanceIsInfiniteUntilAPathIsReady) {
    Level();
    NavAgent& a = Agent({-5, 0, 0});
    EXPECT_TRUE(std::isinf(a.remainingDistance()));  // no destination
    world.Step();
    EXPECT_TRUE(std::isinf(a.remainingDistance()));  // on the mesh, still no destination
    a.SetDestination({5, 0, 0});
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    world.Step();
    // One step is enough for the path, and the distance is measured along it: from x = -5 to 5 is
    // 10.
    EXPECT_NEAR(a.remainingDistance(), 10, 0.2f);
    a.SetDestination({-5, 0, 5});  // a new destination: the old path no longer counts
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    world.Step();
    // The agent has barely left (-5, 0, 0), so the new path to (-5, 0, 5) is about 5 long.
    EXPECT_NEAR(a.remainingDistance(), 5, 0.2f);
    a.SetDestination({50, 0, 50});  // nowhere near the mesh
    world.Step();
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
}

TEST_F(NavAgentTest, StoppingDistanceStopsShortOfTheDestination) {
    Level();
    NavAgent& a = Agent({-8, 0, 0});
    a.stoppingDistance = 2;
    a.SetDestination({8, 0, 0});
    world.Step(600);
    const float left = a.remainingDistance();
    // The remaining distance is counted to the destination itself and not to the stopping point,
    // so a standing agent still reports between 1 and 2.
    EXPECT_LE(left, 2.0f);
    EXPECT_GT(left, 1.0f);  // braking overshoots a little, never to the end
    EXPECT_TRUE(std::isfinite(Pos(a).x));
    const Vec3 standing = Pos(a);
    world.Step(60);
    EXPECT_LT(glm::length(Pos(a) - standing), 0.01f);
}

TEST_F(NavAgentTest, AgentOffTheMeshStaysPutAndJoinsOnceMovedOntoIt) {
    Level();
    // The floor ends at 10 on either axis, so this agent has no mesh near it to join.
    NavAgent& a = Agent({40, 0, 40});
    a.SetDestination({0, 0, 0});
    world.Step(30);
    EXPECT_FALSE(a.onMesh());
    // The comparison is exact: an agent that cannot join must not be moved or snapped at all.
    EXPECT_EQ(Pos(a), Vec3(40, 0, 40));
    EXPECT_TRUE(std::isinf(a.remainingDistance()));
    a.SetEnabled(false);
    a.transform().SetPosition({5, 0, 5});
    a.SetEnabled(true);
    EXPECT_TRUE(WalkUntilWithin(a, 0.1f, 10));
}

TEST_F(NavAgentTest, AgentBeyondTheCrowdsSizeWaitsForAFreedPlace) {
    Level(false, 1);
    NavAgent& first = Agent({0, 0, 0});
    NavAgent& second = Agent({3, 0, 3});
    second.SetDestination({-3, 0, -3});
    {
        // The capture is confined to this block, so the message has to come from the very step in
        // which the second agent is turned away.
        logging::Capture log;
        world.Step();
        EXPECT_TRUE(log.Contains("agent places are taken"));
    }
    EXPECT_TRUE(first.onMesh());
    EXPECT_FALSE(second.onMesh());
    EXPECT_EQ(Pos(second), Vec3(3, 0, 3));
    world.scene().Destroy(first.object());
    world.Step(2);
    EXPECT_TRUE(second.onMesh());
    // The destination was given while the agent was still waiting, and it must count once the
    // agent has a place.
    EXPECT_TRUE(WalkUntilWithin(second, 0.1f, 10));
}

// Destroys an object during the frame hooks, while its agent still holds a place.
class DestroyOnFrame final : public Component {
public:
    Ref<SceneObject> target;
    void OnFrame() override {
        if (SceneObject* o = target.get()) Destroy(*o);
        // Clearing the reference makes the hook act once; in the frames before a target is set,
        // get() returns null and nothing happens.
        target.reset();
    }
};

// A full crowd turns waiting agents away until a place frees; the place goes to the first
// waiting agent, in creation order, that comes after the one leaving, or else to the first.
TEST_F(NavAgentTest, AFreedPlaceGoesToTheWaitingAgentsInCreationOrder) {
    // The two runs differ only in when the holder goes: before the step begins, or from another
    // component's hook within it.
    for (const bool midFrame : {false, true}) {
        SCOPED_TRACE(midFrame ? "left during the frame" : "left before it");
        TestWorld fresh;
        std::swap(world, fresh);
        Level(false, 1);
        NavAgent& early = Agent({-3, 0, 0});  // waits from before the holder was made
        // Created first but switched off, this agent leaves the single place to the holder while
        // keeping its earlier spot in creation order.
        early.SetEnabled(false);
        NavAgent& holder = Agent({0, 0, 0});
        DestroyOnFrame& killer = world.Create("Killer").Add<DestroyOnFrame>();
        world.Step();
        early.SetEnabled(true);
        NavAgent& late = Agent({3, 0, 0});
        // Both agents have several steps to try for a place and must still be waiting, so what
        // follows is due to the holder leaving.
        world.Step(3);
        ASSERT_TRUE(holder.onMesh());
        EXPECT_FALSE(early.onMesh());
        EXPECT_FALSE(late.onMesh());
        if (midFrame)
            killer.target = &holder.object();
        else
            world.scene().Destroy(holder.object());
        world.Step();
        // Creation order is early, holder, late. When the holder left before the step, early is
        // first in line; when it leaves during the frame, the next one after it is late.
        EXPECT_EQ(early.onMesh(), !midFrame);
        EXPECT_EQ(late.onMesh(), midFrame);
        world.Step(3);
        // There is one place, so exactly one of the two may hold it; comparing the flags for
        // inequality fails both for two holders and for none.
        EXPECT_NE(early.onMesh(), late.onMesh());
    }
}

TEST_F(NavAgentTest, AgentsAvoidEachOther) {
    Level();
    NavAgent& a = Agent({-6, 0, 0});
    NavAgent& b = Agent({6, 0, 0});
    a.SetDestination({6, 0, 0});
    b.SetDestination({-6, 0, 0});
    // The agents start 12 apart, so the first sample replaces this value.
    float closest = 100;
    for (int i = 0; i < 360; ++i) {
        world.Step();
        // Both walk along z = 0 towards each other, so without avoidance the distance would drop
        // to nearly 0 as they meet.
        closest = std::min(closest, glm::length(Pos(a) - Pos(b)));
    }
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5, give or take the solver's slack
    EXPECT_LT(a.remainingDistance(), 0.1f);
    EXPECT_LT(b.remainingDistance(), 0.1f);
}

// Counts the agents' colliders that enter its trigger.
class EnterCounter final : public Component {
public:
    int entered = 0;
    // The comparison adds 1 or 0, so colliders on objects with another name leave the count alone.
    void OnTriggerEnter(Collider& other) override { entered += other.object().name() == "Agent"; }
};

TEST_F(NavAgentTest, KinematicBodyOnAnAgentFollowsItIntoATrigger) {
    Level();
    SceneObject& gate = world.Create("Gate");
    // Raised by 1 and 2 high, the box stands on the floor across the agent's path along z = 0, and
    // as a trigger it lets the agent through.
    gate.transform().SetPosition({0, 1, 0});
    auto& box = gate.Add<BoxCollider>();
    box.size = {1, 2, 4};
    box.isTrigger = true;
    auto& counter = gate.Add<EnterCounter>();
    NavAgent& a = Agent({-6, 0, 0});
    a.object().Add<PhysicsBody>().isKinematic = true;
    // The agent's position lies on the floor, so the sphere is lifted by 0.5 to ride above it.
    a.object().Add<SphereCollider>().center = {0, 0.5f, 0};
    a.SetDestination({6, 0, 0});
    EXPECT_TRUE(WalkUntilWithin(a, 0.1f, 10));
    // Exactly one is expected: a body carried along step by step must not enter again while it is
    // still inside.
    EXPECT_EQ(counter.entered, 1);
}

// Scenes loaded from files, with agents but nothing to build a mesh from.
TEST_F(NavAgentTest, SceneWithoutNavigationDataLoadsAndSteps) {
    // The first scene marks an object walkable but gives it no collider; the second has settings
    // but nothing walkable.
    const char* scenes[] = {
        R"({"objects": [
            {"path": "Ground", "name": "Ground", "components": [{"type": "NavWalkable"}]},
            {"path": "Agent", "name": "Agent", "position": [1, 0, 2], "components": [{"type": "NavAgent", "fields": {"speed": 5}}]}]})",
        R"({"objects": [
            {"path": "Navigation", "name": "Navigation", "components": [{"type": "NavigationSettings", "fields": {"cellSize": 0.2}}]},
            {"path": "Agent", "name": "Agent", "position": [1, 0, 2], "components": [{"type": "NavAgent"}]}]})",
    };
    const std::string path = TempPath("navigation_scene_test.json").string();
    for (const char* text : scenes) {
        // The temporary stream closes at the end of this statement, so the scene file is complete
        // before it is loaded, and opening it again replaces the previous text.
        std::ofstream(path) << text;
        logging::Capture log;
        Scene& s = world.engine().LoadSceneFile(path);
        NavAgent* a = s.Find("Agent")->Get<NavAgent>();
        ASSERT_NE(a, nullptr);
        a->SetDestination({5, 0, 5});
        world.Step(30);
        EXPECT_EQ(a->transform().position(), Vec3(1, 0, 2)) << text;
        EXPECT_FALSE(a->onMesh());
        EXPECT_TRUE(std::isinf(a->remainingDistance()));
        // The system is still present in a scene without a mesh; it only reports that it has none.
        EXPECT_FALSE(s.FindSystem<NavigationSystem>()->hasMesh());
    }
    std::filesystem::remove(path);
}

}  // namespace
