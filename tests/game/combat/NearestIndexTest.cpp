#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/combat/EnemyChecker.h"
#include "game/combat/NearestIndex.h"
#include "tests/support/TestWorld.h"

namespace {

// The pick the full stable sort by distance makes, found by the one pass that stands for it
// (Targeting.TheNearestIsWhatTheStableSortPutsFirst holds the two side by side): what the grid
// must find.
Transform* BySort(const std::vector<Ref<Transform>>& roster, const Vec3& from) {
    return EnemyChecker::NearestByDistance(roster, from);
}

struct Lcg {
    uint32_t s = 7;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next(0, 1) * static_cast<float>(hi - lo + 1)) % (hi - lo + 1); }
};

class NearestIndexTest : public ::testing::Test {
protected:
    Transform& Unit(const Vec3& at) {
        Transform& t = world.Create("Unit").transform();
        t.SetPosition(at);
        roster.emplace_back(&t);
        return t;
    }
    // Every query point asks both, afresh and as a checker that keeps its pick from one ask to
    // the next (a choice per point, kept through every change the test makes); the first
    // difference is reported with the point.
    void ExpectSamePicks(const std::vector<Vec3>& points, const std::string& when) {
        choices.resize(std::max(choices.size(), points.size()));
        for (int kept = 0; kept < 2; ++kept)
            for (size_t i = 0; i < points.size(); ++i) {
                const Vec3& p = points[i];
                Transform* want = BySort(roster, p);
                Transform* got = index.Nearest(roster, p, kept ? &choices[i] : nullptr);
                if (got != want) {
                    ADD_FAILURE() << when << (kept ? ", kept" : "") << ": from (" << p.x << ", " << p.y << ", " << p.z
                                  << ") the grid picks " << (got ? got->object().name() : "none") << ", the sort "
                                  << (want ? want->object().name() : "none");
                    return;
                }
            }
    }
    std::vector<Vec3> Queries() {
        std::vector<Vec3> q;
        for (int i = 0; i < 400; ++i) q.push_back({rng.Next(-40, 40), rng.Next(-1, 2), rng.Next(-40, 40)});
        // On the lattice itself, where ties are many, and far outside the crowd.
        for (int i = 0; i < 200; ++i) q.push_back({float(rng.Int(-22, 22)), 0, float(rng.Int(-22, 22))});
        for (const Vec3& far : {Vec3(1e6f, 0, 0), Vec3(-3e4f, 5, 2e4f), Vec3(0, 0, -500), Vec3(0, 1e5f, 0)})
            q.push_back(far);
        return q;
    }

    TestWorld world;
    std::vector<Ref<Transform>> roster;
    NearestIndex<Transform> index;
    std::vector<NearestIndex<Transform>::Choice> choices;
    Lcg rng;
};

TEST_F(NearestIndexTest, PicksAsTheFullSortDoesTiesIncludedAsTheCrowdChanges) {
    // Units on a coarse lattice, several on one spot and some raised, so that equal distances
    // are everywhere; a few far off stretch the grid.
    for (int i = 0; i < 300; ++i) {
        const float y = i % 7 == 0 ? 3.0f : 0.0f;
        Unit({float(rng.Int(-10, 10) * 2), y, float(rng.Int(-10, 10) * 2)}).object().SetName("U" + std::to_string(i));
    }
    Unit({90, 0, -70}).object().SetName("far1");
    Unit({-95, 0, 80}).object().SetName("far2");
    const std::vector<Vec3> queries = Queries();
    ExpectSamePicks(queries, "a still crowd");

    ExpectSamePicks(queries, "asked again, nothing moved");

    // Moved units are seen at once, also a move onto another unit's spot; single small moves
    // near where checkers stand, and a unit stepping onto a kept pick's distance exactly.
    for (int i = 0; i < 40; ++i) roster[static_cast<size_t>(rng.Int(0, 299))]->SetPosition({rng.Next(-30, 30), 0, rng.Next(-30, 30)});
    roster[5]->SetPosition(roster[6]->position());
    ExpectSamePicks(queries, "after moves");
    for (int i = 0; i < 30; ++i) {
        const Vec3 near = queries[static_cast<size_t>(rng.Int(0, 399))];
        roster[static_cast<size_t>(rng.Int(0, 299))]->SetPosition(near + Vec3(rng.Next(-2, 2), 0, rng.Next(-2, 2)));
        ExpectSamePicks(queries, "after a move near a checker");
    }
    {
        // A tie with a kept pick, from the other side, then the pick itself stepping away.
        const Vec3 from = queries[0];
        Transform* pick = BySort(roster, from);
        roster[299]->SetPosition(from + (from - pick->position()));
        ExpectSamePicks(queries, "after a tie with a kept pick");
        pick = BySort(roster, from);
        pick->SetPosition(from + (pick->position() - from) * 2.0f);
        ExpectSamePicks(queries, "after the pick stepped away");
    }
    // A unit carried by a parent that moves.
    Transform& carrier = world.Create("Carrier").transform();
    roster[7]->SetParent(&carrier, true);
    ExpectSamePicks(queries, "after a new parent");
    carrier.SetPosition({4, 0, -4});
    ExpectSamePicks(queries, "after the parent moved");

    // Entries gone from the scene but not from the roster are passed over.
    for (size_t i : {size_t(3), size_t(50), size_t(51), size_t(200)}) world.scene().Destroy(roster[i]->object());
    world.Step();
    ExpectSamePicks(queries, "with absent entries");

    // The roster itself changing: the same size with other members, and a new order.
    roster[10] = &world.Create("swapped in").transform();
    roster[10]->SetPosition({1, 0, 1});
    std::swap(roster[20], roster[21]);
    std::swap(roster[100], roster[250]);
    ExpectSamePicks(queries, "after members were swapped");
    roster.erase(roster.begin() + 30);
    Unit({-1, 0, -1}).object().SetName("late");
    ExpectSamePicks(queries, "after an erase and an add");
}

TEST_F(NearestIndexTest, EdgeRostersPickAsTheSortDoes) {
    const std::vector<Vec3> queries = Queries();
    ExpectSamePicks(queries, "no units");
    // All on one spot: a grid with no extent; all in a line: a grid one cell deep.
    for (int i = 0; i < 40; ++i) Unit({3, 0, 3});
    ExpectSamePicks(queries, "all on one spot");
    for (int i = 0; i < 40; ++i) Unit({float(i), 0, 3});
    ExpectSamePicks(queries, "along a line");
    for (const Ref<Transform>& r : roster) world.scene().Destroy(r->object());
    world.Step();
    ExpectSamePicks(queries, "all absent");
}

}  // namespace
