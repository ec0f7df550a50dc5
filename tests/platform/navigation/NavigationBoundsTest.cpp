#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/base/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/internal/NavigationWorld.h"
#include "tests/support/TestWorld.h"

namespace {

// A half extent of 0 gives a quad without area, which the flattened cases rely on.
NavGeometry Floor(float halfX, float halfZ) {
    NavGeometry g;
    g.AddQuad({-halfX, 0, -halfZ}, {halfX, 0, -halfZ}, {halfX, 0, halfZ}, {-halfX, 0, halfZ});
    return g;
}

// Settings a scene file could never give (it refuses them), made in code: the build refuses
// them with a line instead of overflowing a pool or a voxel count.
TEST(NavigationBounds, SettingsBeyondWhatTheLibraryTakesAreRefusedByTheBuild) {
    struct Case {
        const char* what;
        NavBuildSettings settings;
        const char* says;
    };
    // Starts from the defaults, so a refusal comes down to what the case itself changed.
    auto with = [](auto change) {
        NavBuildSettings s;
        change(s);
        return s;
    };
    // The last two cases stay under the limit of 100 and fail on the ratio to the cells: a height
    // of 99 over cells of 0.005 is 19800 cell heights.
    const Case cases[] = {
        {"pool of two billion", with([](NavBuildSettings& s) { s.maxAgents = 2000000000; }), "max agents from 1 to 4096"},
        {"pool of INT_MAX", with([](NavBuildSettings& s) { s.maxAgents = INT_MAX; }), "max agents"},
        {"radius of 1e30", with([](NavBuildSettings& s) { s.agentRadius = 1e30f; }), "at most 100"},
        {"height of 1e30", with([](NavBuildSettings& s) { s.agentHeight = 1e30f; }), "at most 100"},
        {"cells of 1e-30", with([](NavBuildSettings& s) { s.cellSize = 1e-30f; }), "cell sizes must be from 0.001"},
        {"radius of 200 cells", with([](NavBuildSettings& s) { s.agentRadius = 60; }), "too large for the cells"},
        {"height of 10000 cell heights", with([](NavBuildSettings& s) { s.agentHeight = 99, s.cellHeight = 0.005f; }),
         "too large for the cells"},
    };
    for (const Case& c : cases) {
        logging::Capture log;
        NavigationWorld w;
        EXPECT_FALSE(w.Build(Floor(5, 5), c.settings)) << c.what;
        EXPECT_TRUE(log.Contains(c.says)) << c.what;
        EXPECT_EQ(w.AddAgent({0, 0, 0}, {}), -1) << c.what;
    }
}

TEST(NavigationBounds, AWalkableSurfaceFlattenedToALineBuildsNoGrid) {
    for (const NavGeometry& g : {Floor(0, 20), Floor(20, 0), Floor(0, 0)}) {
        logging::Capture log;
        NavigationWorld w;
        EXPECT_FALSE(w.Build(g, {}));
        EXPECT_TRUE(log.Contains("less than one cell across"));
    }
    // In a scene: a walkable box of x scale 0 leaves the agents standing, and the game goes on.
    TestWorld world;
    logging::Capture log;
    world.LoadFixture("hostile/zero_width_walkable");
    world.Step(5);
    EXPECT_TRUE(log.Contains("less than one cell across"));
    EXPECT_TRUE(log.Contains("walkable Ground has no area"));
    const NavAgent* walker = world.scene().FindByPath("Walker")->Get<NavAgent>();
    EXPECT_FALSE(walker->onMesh());
}

TEST(NavigationBounds, AgentsWithExtremeParametersWalkWithinBounds) {
    NavigationWorld w;
    ASSERT_TRUE(w.Build(Floor(10, 10), {}));
    NavAgentParams huge;
    huge.radius = 1e30f;
    huge.height = 1e30f;
    huge.speed = 1e30f;
    huge.acceleration = 1e30f;
    const int a = w.AddAgent({0, 0, 0}, huge);
    ASSERT_GE(a, 0);
    ASSERT_TRUE(w.SetDestination(a, {5, 0, 5}));
    // Half a second at an unchecked speed of 1e30 would carry the agent far off the floor, which
    // ends at 10; the bound below leaves 0.5 of slack.
    for (int i = 0; i < 30; ++i) w.Update(1.0f / 60);
    const Vec3 p = w.position(a);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(p[i]));
    EXPECT_LE(std::abs(p.x), 10.5f);
}

// A body that falls off the map falls for ever unless caught: below the world it comes back to
// the walkable point nearest where it fell, at rest, with a warning naming it. Bodies that do
// not fall are left where they are.
TEST(NavigationBounds, ABodyFallenBelowTheWorldIsBroughtBackToTheNearestWalkablePoint) {
    TestWorld world;
    world.Build(R"({"objects": [
        {"path": "Navigation", "components": [{"type": "NavigationSettings", "fields": {"fallDepth": 5}}]},
        {"path": "Ground", "localPosition": [0, -0.5, 0], "localScale": [10, 1, 10],
         "components": [{"type": "BoxCollider"}, {"type": "NavWalkable"}]},
        {"path": "Ball", "localPosition": [12, 2, 3],
         "components": [{"type": "PhysicsBody", "fields": {"mass": 1}}, {"type": "SphereCollider", "fields": {"radius": 0.3}}]},
        {"path": "Floating", "localPosition": [12, -50, 3],
         "components": [{"type": "PhysicsBody", "fields": {"useGravity": false}}]}]})");
    logging::Capture log;
    Transform& ball = world.scene().FindByPath("Ball")->transform();
    float lowest = ball.position().y;
    for (int i = 0; i < 300; ++i) {
        world.Step();
        lowest = std::min(lowest, ball.position().y);
    }
    EXPECT_LT(lowest, -5.0f);  // it did fall
    EXPECT_GT(lowest, -8.0f);  // and not far past the depth
    // Back on the ground's near edge (the mesh keeps an agent's radius from it), where it rests.
    EXPECT_NEAR(ball.position().x, 4.5f, 0.8f);
    EXPECT_NEAR(ball.position().z, 3.0f, 0.8f);
    EXPECT_NEAR(ball.position().y, 0.3f, 0.5f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("navigation: Ball fell below the world"), std::string::npos) << log.lines()[0].text;
    EXPECT_FLOAT_EQ(world.scene().FindByPath("Floating")->transform().position().y, -50.0f);
}

}  // namespace
