#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/GameRegistration.h"
#include "game/combat/Enemy.h"
#include "game/combat/EnemyChecker.h"
#include "game/combat/NearestIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace {

// One checker's choice of the nearest of a roster of N enemies, made as the full stable sort by
// distance, as the one-pass scan, and through the grid the checkers share (made once: the
// roster stands still, as it does over one frame's checkers); all three run on the same roster
// each iteration. The figures are nanoseconds per choice; sort_per_scan is how many times the
// scan is faster. Nothing is asserted.
void TargetChoice(benchmark::State& state) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    const int n = static_cast<int>(state.range(0));
    std::vector<Ref<Enemy>> roster;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 200.0f - 100.0f;
    };
    for (int i = 0; i < n; ++i) {
        SceneObject& o = scene.CreateObject("Enemy");
        o.transform().SetPosition({next(), 0, next()});
        roster.emplace_back(&o.Add<Enemy>());
    }
    engine.Frame(1.0f / 60);

    using Clock = std::chrono::steady_clock;
    Clock::duration sorting{}, scanning{}, gridding{};
    NearestIndex<Enemy> grid;
    Vec3 from{0, 0, 0};
    for (auto _ : state) {
        from.x = next();
        const auto t0 = Clock::now();
        Enemy* bySort = EnemyChecker::SortByDistance(roster, from).front().get();
        const auto t1 = Clock::now();
        Enemy* byScan = EnemyChecker::NearestByDistance(roster, from);
        const auto t2 = Clock::now();
        Enemy* byGrid = grid.Nearest(roster, from);
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(bySort);
        benchmark::DoNotOptimize(byScan);
        benchmark::DoNotOptimize(byGrid);
        sorting += t1 - t0;
        scanning += t2 - t1;
        gridding += t3 - t2;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double sortNs = std::chrono::duration<double, std::nano>(sorting).count() / iterations;
    const double scanNs = std::chrono::duration<double, std::nano>(scanning).count() / iterations;
    state.counters["sort_ns"] = sortNs;
    state.counters["scan_ns"] = scanNs;
    state.counters["sort_per_scan"] = scanNs > 0 ? sortNs / scanNs : 0;
    state.counters["grid_ns"] = std::chrono::duration<double, std::nano>(gridding).count() / iterations;
}
BENCHMARK(TargetChoice)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
