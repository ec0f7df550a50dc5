// Navigation: mesh build and crowd update on a 100 x 100 map with scattered obstacles.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/base/Log.h"
#include "platform/navigation/NavigationWorld.h"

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

// One crowd update at 60 frames per second with every agent walking; arrivals get a new target
// between timed updates.
void BM_CrowdUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    NavBuildSettings s;
    s.maxAgents = n;
    NavigationWorld w;
    if (!w.Build(Map(), s)) {
        state.SkipWithError("build failed");
        return;
    }
    std::mt19937 rng(7);
    std::vector<int> agents;
    while (static_cast<int>(agents.size()) < n)
        if (int a = w.AddAgent(RandomPoint(rng), {}); a >= 0) agents.push_back(a);
    auto retarget = [&] {
        for (int a : agents)
            if (w.remainingDistance(a) < 1.0f || !w.valid(a)) w.SetDestination(a, RandomPoint(rng));
    };
    for (int a : agents) w.SetDestination(a, RandomPoint(rng));
    for (int i = 0; i < 120; ++i) w.Update(1.0f / 60);  // past the first burst of path requests
    int frame = 0;
    for (auto _ : state) {
        w.Update(1.0f / 60);
        if (++frame % 30 == 0) {
            state.PauseTiming();
            retarget();
            state.ResumeTiming();
        }
    }
    state.counters["agents"] = n;
}
BENCHMARK(BM_CrowdUpdate)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
