#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Log.h"
#include "platform/navigation/internal/NavigationWorld.h"

namespace {

// A square floor at y = 0, `half` units from the origin each way.
NavGeometry Floor(float half) {
    NavGeometry g;
    g.AddQuad({-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half});
    return g;
}

// A wall across x = 0 from z = -6 to z = 6, two units high, one thick.
NavBox Wall() {
    NavBox b;
    b.center = {0, 1, 0};
    b.size = {1, 2, 12};
    return b;
}

float Walk(NavigationWorld& w, int agent, float seconds, float dt = 1.0f / 60) {
    float travelled = 0;
    for (float t = 0; t < seconds; t += dt) {
        const Vec3 before = w.position(agent);
        w.Update(dt);
        travelled += glm::length(w.position(agent) - before);
    }
    return travelled;
}

TEST(NavigationWorld, AgentGoesRoundAWallAndItsRemainingDistanceFallsToZero) {
    NavGeometry g = Floor(10);
    g.obstacles.push_back(Wall());
    NavigationWorld w;
    ASSERT_TRUE(w.Build(g, {}));
    const int a = w.AddAgent({-4, 0, 0}, {});
    ASSERT_GE(a, 0);
    ASSERT_TRUE(w.SetDestination(a, {4, 0, 0}));
    EXPECT_TRUE(std::isinf(w.remainingDistance(a)));  // asked for, not yet planned
    w.Update(1.0f / 60);
    // Around the wall's end (z = +-6 plus clearance): far longer than the straight 8 units.
    const float planned = w.remainingDistance(a);
    EXPECT_GT(planned, 2 * std::hypot(4.0f, 6.5f) - 0.5f);
    EXPECT_LT(planned, 2 * std::hypot(4.0f, 7.5f) + 0.5f);
    const float travelled = Walk(w, a, 10);
    EXPECT_LT(w.remainingDistance(a), 0.1f);
    EXPECT_NEAR(w.position(a).x, 4, 0.1f);
    EXPECT_NEAR(w.position(a).z, 0, 0.1f);
    EXPECT_GT(travelled, planned - 0.5f);  // it did not walk through the wall
    EXPECT_FALSE(w.partial(a));
}

TEST(NavigationWorld, ADestinationRenewedAsItMovesIsFollowedToWhereItStops) {
    struct Case {
        const char* name;
        Vec3 from, to;    // the destination moves from one to the other, a little each frame
        float minTravel;  // the agent's walk is at least this long
        float near;       // how close it comes to rest; avoidance keeps it about its radius off a wall
    };
    const Case cases[] = {
        {"along open floor", {-4, 0, -6}, {-4, 0, 4}, 11, 0.15f},
        // Into the wall's clearance and on past its middle, in steps far shorter than a unit: the
        // nearest walkable point jumps to the far side, and the path goes round the wall's end.
        {"across the wall", {-1.3f, 0, 0}, {0.6f, 0, 0}, 2.5f + 2 * 6, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavGeometry g = Floor(10);
        g.obstacles.push_back(Wall());
        NavigationWorld w;
        ASSERT_TRUE(w.Build(g, {}));
        const int a = w.AddAgent({-4, 0, 0}, {});
        ASSERT_GE(a, 0);
        ASSERT_TRUE(w.SetDestination(a, c.from));
        w.Update(1.0f / 60);
        float travelled = 0;
        int unplanned = 0;  // frames in which the agent had no path to its latest destination
        const int frames = 60 * 10;
        for (int frame = 0; frame < frames; ++frame) {
            const float k = std::min(1.0f, static_cast<float>(frame) / (60 * 5));  // 5 seconds on the move
            ASSERT_TRUE(w.SetDestination(a, c.from + (c.to - c.from) * k));
            unplanned += std::isinf(w.remainingDistance(a));
            const Vec3 before = w.position(a);
            w.Update(1.0f / 60);
            travelled += glm::length(w.position(a) - before);
        }
        Vec3 end;
        ASSERT_TRUE(w.NearestPoint(c.to, end));
        EXPECT_LT(glm::distance(w.position(a), end), c.near);
        EXPECT_LT(w.remainingDistance(a), c.near);
        EXPECT_GT(travelled, c.minTravel);
        // Small moves keep the path it has; it is planned again only now and then.
        EXPECT_LT(unplanned, frames / 10);
    }
}

TEST(NavigationWorld, ACrowdAtRestSkipsItsUpdatesYetWalksOnAsIfItHadNot) {
    // Three agents dropped on top of each other push apart and come to stand. Beside them, the
    // same three in a world whose far walker keeps a destination, so that every update there
    // runs in full: what the resting crowd does must match it to the bit.
    NavigationWorld rest, busy;
    ASSERT_TRUE(rest.Build(Floor(20), {}));
    ASSERT_TRUE(busy.Build(Floor(20), {}));
    const int walker = busy.AddAgent({15, 0, 15}, {});
    ASSERT_TRUE(busy.SetDestination(walker, {8, 0, 15}));
    std::vector<int> a, b;
    const auto add = [&](const Vec3& p) {
        a.push_back(rest.AddAgent(p, {}));
        b.push_back(busy.AddAgent(p, {}));
        ASSERT_GE(a.back(), 0);
        ASSERT_GE(b.back(), 0);
    };
    for (const Vec3& p : {Vec3(-15, 0, -15), Vec3(-14.8f, 0, -15), Vec3(-15, 0, -14.7f)}) add(p);
    const auto run = [&](int frames) {
        bool rested = false;
        for (int f = 0; f < frames; ++f) {
            rest.Update(1.0f / 60);
            busy.Update(1.0f / 60);
            rested = rested || rest.atRest();
            EXPECT_FALSE(busy.atRest());
            for (size_t i = 0; i < a.size(); ++i)
                if (rest.position(a[i]) != busy.position(b[i]) || rest.velocity(a[i]) != busy.velocity(b[i])) {
                    ADD_FAILURE() << "agent " << i << " parts from the full update in frame " << f;
                    return rested;
                }
        }
        return rested;
    };
    EXPECT_TRUE(run(600));
    EXPECT_TRUE(rest.atRest());
    EXPECT_GT(glm::distance(rest.position(a[0]), rest.position(a[1])), 0.5f);  // they did push apart

    // Each change wakes it: a newcomer among them, new settings, a destination.
    add({-15, 0, -15});
    EXPECT_TRUE(run(300));
    const NavAgentParams wide{1.2f, 2.0f, 3.5f, 8.0f};
    rest.SetParams(a[2], wide);
    busy.SetParams(b[2], wide);
    EXPECT_TRUE(run(300));
    ASSERT_TRUE(rest.SetDestination(a[1], {0, 0, 0}));
    ASSERT_TRUE(busy.SetDestination(b[1], {0, 0, 0}));
    run(600);
    EXPECT_LT(glm::distance(rest.position(a[1]), Vec3(0, 0, 0)), 0.5f);
    rest.RemoveAgent(a[0]);
    busy.RemoveAgent(b[0]);
    a.erase(a.begin());
    b.erase(b.begin());
    run(120);
}

TEST(NavigationWorld, RotatedObstacleIsCarvedAlongItsFootprint) {
    // The wall turned 90 degrees about y lies along x: z = 0 is blocked from x = -6 to 6.
    NavGeometry g = Floor(10);
    NavBox wall = Wall();
    wall.toWorld = glm::rotate(Mat4(1.0f), math::kPi / 2, Vec3(0, 1, 0));
    g.obstacles.push_back(wall);
    NavigationWorld w;
    ASSERT_TRUE(w.Build(g, {}));
    Vec3 p;
    ASSERT_TRUE(w.NearestPoint({3, 0, 0}, p));
    EXPECT_GT(std::abs(p.z), 0.9f);  // pushed out of the wall and its clearance
    EXPECT_NEAR(p.x, 3, 0.1f);
    ASSERT_TRUE(w.NearestPoint({0, 0, 3}, p));  // the old footprint is open floor now
    EXPECT_NEAR(p.z, 3, 0.1f);
}

TEST(NavigationWorld, UnreachableDestinationGivesAPartialPath) {
    // Two floors with a gap between: the far one cannot be reached.
    NavGeometry g = Floor(5);
    g.AddQuad({8, 0, -5}, {18, 0, -5}, {18, 0, 5}, {8, 0, 5});
    NavigationWorld w;
    ASSERT_TRUE(w.Build(g, {}));
    const int a = w.AddAgent({0, 0, 0}, {});
    ASSERT_TRUE(w.SetDestination(a, {12, 0, 0}));
    Walk(w, a, 6);
    EXPECT_TRUE(w.partial(a));
    EXPECT_LT(w.position(a).x, 5);
    // Measured to where the path ends, at the floor's edge; avoidance keeps the agent about its
    // radius off a wall.
    EXPECT_LT(w.remainingDistance(a), 0.5f);
}

TEST(NavigationWorld, PlacementSnapsWithinTheSearchBoxOrRefuses) {
    NavigationWorld w;
    ASSERT_TRUE(w.Build(Floor(5), {}));
    const int near = w.AddAgent({5.5f, 1.0f, 0}, {});  // just off the edge, above the floor
    ASSERT_GE(near, 0);
    EXPECT_LT(w.position(near).x, 5);
    EXPECT_NEAR(w.position(near).y, 0, 0.25f);
    EXPECT_EQ(w.AddAgent({20, 0, 0}, {}), -1);
    EXPECT_EQ(w.AddAgent({0, 10, 0}, {}), -1);
    EXPECT_FALSE(w.SetDestination(near, {30, 0, 0}));
    EXPECT_TRUE(std::isinf(w.remainingDistance(near)));
    // Calls on slots that hold nothing are ignored.
    for (int bad : {-1, 1, 100000}) {
        w.RemoveAgent(bad);
        w.SetParams(bad, {});
        EXPECT_FALSE(w.SetDestination(bad, {0, 0, 0}));
        EXPECT_FALSE(w.valid(bad));
        EXPECT_TRUE(std::isinf(w.remainingDistance(bad)));
    }
    w.Update(0.1f);
}

TEST(NavigationWorld, FullCrowdRefusesMoreAgentsAndReusesFreedSlots) {
    NavigationWorld w;
    NavBuildSettings s;
    s.maxAgents = 2;
    ASSERT_TRUE(w.Build(Floor(5), s));
    const int a = w.AddAgent({-2, 0, 0}, {});
    const int b = w.AddAgent({2, 0, 0}, {});
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(w.AddAgent({0, 0, 2}, {}), -1);
    w.RemoveAgent(a);
    EXPECT_FALSE(w.valid(a));
    EXPECT_EQ(w.AddAgent({0, 0, 2}, {}), a);
}

TEST(NavigationWorld, RefusesUnusableInput) {
    logging::Capture log;
    NavBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavBuildSettings nanHeight;
    nanHeight.agentHeight = std::nanf("");
    NavBuildSettings noAgents;
    noAgents.maxAgents = 0;
    NavBuildSettings tinyCells;
    tinyCells.cellSize = 0.001f;
    NavGeometry badIndex = Floor(5);
    badIndex.triangles[1] = 99;
    NavGeometry allCarved = Floor(5);
    NavBox big;
    big.size = {20, 4, 20};
    allCarved.obstacles.push_back(big);
    const struct {
        const char* what;
        NavGeometry geometry;
        NavBuildSettings settings;
    } cases[] = {
        {"no geometry", {}, {}},
        {"zero cell size", Floor(5), zeroCell},
        {"NaN agent height", Floor(5), nanHeight},
        {"no agents", Floor(5), noAgents},
        {"grid too fine for one tile", Floor(5), tinyCells},
        {"triangle index out of range", badIndex, {}},
        {"everything carved away", allCarved, {}},
    };
    for (const auto& c : cases) {
        NavigationWorld w;
        EXPECT_FALSE(w.Build(c.geometry, c.settings)) << c.what;
        EXPECT_FALSE(w.built()) << c.what;
        EXPECT_EQ(w.AddAgent({0, 0, 0}, {}), -1) << c.what;
        w.Update(0.1f);
    }
    EXPECT_FALSE(log.lines().empty());
}

TEST(NavigationWorld, RebuildDropsAgents) {
    NavigationWorld w;
    ASSERT_TRUE(w.Build(Floor(5), {}));
    const int a = w.AddAgent({0, 0, 0}, {});
    ASSERT_TRUE(w.valid(a));
    ASSERT_TRUE(w.Build(Floor(6), {}));
    EXPECT_FALSE(w.valid(a));
}

}  // namespace
