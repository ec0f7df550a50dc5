#include <gtest/gtest.h>

#include <climits>

#include "platform/base/Log.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"
#include "tests/support/TestWorld.h"

namespace {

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
    auto with = [](auto change) {
        NavBuildSettings s;
        change(s);
        return s;
    };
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
    for (int i = 0; i < 30; ++i) w.Update(1.0f / 60);
    const Vec3 p = w.position(a);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(p[i]));
    EXPECT_LE(std::abs(p.x), 10.5f);
}

}  // namespace
