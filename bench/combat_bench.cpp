#include <benchmark/benchmark.h>

#include "game/GameRegistration.h"
#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/navigation/NavWalkable.h"
#include "platform/navigation/NavigationSettings.h"
#include "platform/physics/Collider.h"

namespace {

// A big fight, whole frames: every enemy's checker sorts the warriors and barriers, every
// warrior's checker sorts all the enemies, each frame anew; bullets fly and hit. Nobody dies,
// so the load stays the same for the whole run.
void BattleFrame(benchmark::State& state) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    SceneObject& game = scene.CreateObject("Game");
    GameManager& gm = game.Add<GameManager>();
    gm.ChestSpawnCount = 0;
    gm.enemyHPs = {1000000, 1, 1};
    gm.warriorHPs = {1000000, 1, 1};
    gm.barriersHP = 1000000;
    game.Add<NavigationSettings>().maxAgents = 512;
    SceneObject& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.transform().SetLocalScale({120, 1, 120});
    ground.Add<BoxCollider>();
    ground.Add<NavWalkable>();
    SceneObject& fences = scene.CreateObject("Barriers");
    fences.Add<BarrierManager>();
    for (int i = 0; i < 4; ++i) {
        SceneObject& slot = scene.CreateObject("Fence", &fences.transform());
        slot.SetTag("Fence");
        slot.transform().SetPosition({-12.0f + 8.0f * static_cast<float>(i), 0, 10});
        slot.Add<Barrier>();
        slot.Add<MeshCollider>().mesh = engine.assets().Get<Mesh>("box");
    }
    engine.Frame(1.0f / 60);
    for (int i = 0; i < 3; ++i) BarrierManager::Instance->AddBarrier();

    auto soldier = engine.assets().Get<Template>("SoldierBoy");
    for (int i = 0; i < 10; ++i) {
        const Vec3 at{-18.0f + 4.0f * static_cast<float>(i), 0, 5};
        auto& w = *scene.Instantiate(*soldier, at, Quat{1, 0, 0, 0}).Get<GuardController>();
        w.StartMe(0, at);
        gm.WarriorsList.emplace_back(&w);
    }
    auto enemy = engine.assets().Get<Template>("Enemy");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        const Vec3 at{-40.0f + 80.0f * static_cast<float>(i % 20) / 19.0f, 0, 30.0f + 1.5f * static_cast<float>(i / 20)};
        auto& e = *scene.Instantiate(*enemy, at, Quat{1, 0, 0, 0}).Get<Enemy>();
        e.StartEnemy(0);
        gm.EnemySpawned(e);
    }
    // Into the fight: in range, shooting.
    for (int i = 0; i < 240; ++i) engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * (n + 10));
}
BENCHMARK(BattleFrame)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
