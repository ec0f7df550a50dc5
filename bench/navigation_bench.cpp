// Navigation: mesh build, and crowd updates on a 100 x 100 map with scattered obstacles, timed
// alongside figures of how the walk looks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "platform/navigation/internal/NavigationWorld.h"

namespace {

// 100 x 100 floor with a 6 x 6 grid of 4 x 4 pillars.
NavGeometry Map() {
    NavGeometry g;
    g.AddQuad({-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50});
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            NavBox b;
            b.center = {-40 + i * 16.0f, 1, -40 + j * 16.0f};
            b.size = {4, 2, 4};
            g.obstacles.push_back(b);
        }
    return g;
}

Vec3 RandomPoint(std::mt19937& rng) {
    std::uniform_real_distribution<float> d(-48, 48);
    return {d(rng), 0, d(rng)};
}

void BM_NavMeshBuild(benchmark::State& state) {
    const NavGeometry g = Map();
    for (auto _ : state) {
        NavigationWorld w;
        benchmark::DoNotOptimize(w.Build(g, {}));
    }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// How the walk looks, from the agents' places frame after frame: wobble is the mean change of a
// step from the one before (a steady walk or a smooth turn is near 0, jitter is not), turn the
// mean change of heading of moving agents, and stuck the share of checks every 3 seconds that
// find an agent far from its goal yet no more than 0.5 from where it was.
class WalkLook {
public:
    explicit WalkLook(size_t agents) : prev_(agents), prev2_(agents), vel_(agents, Vec3(0)), mark_(agents) {}

    void Frame(const NavigationWorld& w, const std::vector<int>& agents, int frame) {
        const bool check = frame % 180 == 0;
        for (size_t i = 0; i < agents.size(); ++i) {
            if (!w.valid(agents[i])) continue;
            const Vec3 p = w.position(agents[i]), v = w.velocity(agents[i]);
            if (frame >= 2) {
                const Vec3 a = p - 2.0f * prev_[i] + prev2_[i];
                wobble_ += std::hypot(a.x, a.z);
                ++wobbleN_;
            }
            const float s = std::hypot(v.x, v.z), s0 = std::hypot(vel_[i].x, vel_[i].z);
            if (s > 0.3f && s0 > 0.3f) {
                turn_ += std::acos(std::clamp((v.x * vel_[i].x + v.z * vel_[i].z) / (s * s0), -1.0f, 1.0f));
                ++turnN_;
            }
            if (check) {
                if (frame > 0 && w.remainingDistance(agents[i]) > 2 && glm::distance(p, mark_[i]) < 0.5f) ++stuck_;
                ++checks_;
                mark_[i] = p;
            }
            prev2_[i] = prev_[i];
            prev_[i] = p;
            vel_[i] = v;
        }
    }
    void Report(benchmark::State& state) const {
        state.counters["wobble_mm"] = 1000 * wobble_ / std::max(1.0, wobbleN_);
        state.counters["turn_deg"] = turn_ * 180 / 3.14159265 / std::max(1.0, turnN_);
        state.counters["stuck_pct"] = 100.0 * stuck_ / std::max(1.0, checks_);
    }

private:
    std::vector<Vec3> prev_, prev2_, vel_, mark_;
    double wobble_ = 0, wobbleN_ = 0, turn_ = 0, turnN_ = 0, stuck_ = 0, checks_ = 0;
};

enum class Walk {
    Roam,   // every agent to a random point, a new one on arrival
    Chase,  // every agent after one point that walks a circle, renewed every frame
};

// One crowd update at 60 frames per second; only the update is timed.
void CrowdUpdate(benchmark::State& state, Walk walk) {
    const int n = static_cast<int>(state.range(0));
    NavBuildSettings s;
    s.maxAgents = n;
    NavigationWorld w;
    if (!w.Build(Map(), s)) {
        state.SkipWithError("build failed");
        return;
    }
    std::mt19937 rng(7);
    NavAgentParams params;
    params.radius = 0.45f;  // the units' size
    params.speed = walk == Walk::Chase ? 6.0f : 3.5f;
    std::vector<int> agents;
    while (static_cast<int>(agents.size()) < n)
        if (int a = w.AddAgent(RandomPoint(rng), params); a >= 0) agents.push_back(a);
    auto chased = [](int frame) {
        const float t = static_cast<float>(frame) / 60;
        return Vec3(15 * std::cos(t * 4 / 15), 0, 15 * std::sin(t * 4 / 15));  // 4 units a second
    };
    for (int a : agents) w.SetDestination(a, walk == Walk::Chase ? chased(0) : RandomPoint(rng));
    int frame = 0;
    // Renewing a moving destination is part of the cost, so it is timed with the update.
    auto step = [&] {
        const auto start = std::chrono::steady_clock::now();
        if (walk == Walk::Chase)
            for (int a : agents) w.SetDestination(a, chased(frame));
        w.Update(1.0f / 60);
        const auto end = std::chrono::steady_clock::now();
        if (walk == Walk::Roam)
            for (int a : agents)
                if (w.remainingDistance(a) < 1.0f || !w.valid(a)) w.SetDestination(a, RandomPoint(rng));
        ++frame;
        return std::chrono::duration<double>(end - start).count();
    };
    for (int i = 0; i < 120; ++i) step();  // past the first burst of path requests
    WalkLook look(agents.size());
    int looked = 0;
    for (auto _ : state) {
        state.SetIterationTime(step());
        look.Frame(w, agents, looked++);
    }
    look.Report(state);
    state.counters["agents"] = n;
}

void BM_CrowdUpdate(benchmark::State& state) { CrowdUpdate(state, Walk::Roam); }
BENCHMARK(BM_CrowdUpdate)->Arg(250)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CrowdChase(benchmark::State& state) { CrowdUpdate(state, Walk::Chase); }
BENCHMARK(BM_CrowdChase)->Arg(250)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
