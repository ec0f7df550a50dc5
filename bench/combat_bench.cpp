#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "game/GameRegistration.h"
#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/BulletController.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/navigation/internal/NavWalkable.h"
#include "platform/navigation/internal/NavigationSettings.h"
#include "platform/physics/Collider.h"

namespace {

// The stock level's physics settings (which layers touch), so the fight filters as in play.
void StockLayerMatrix(Scene& scene) {
    std::ifstream in(std::string(BD_ASSET_DIR) + "/scenes/Level1.json");
    const nlohmann::json level = nlohmann::json::parse(in);
    for (const auto& o : level.at("objects"))
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "PhysicsSettings")
                scenefile::Build(scene, nlohmann::json{{"objects", nlohmann::json::array({o})}}, "Level1");
}

// One frame of the fight, in a function of its own so that instruction counts can be taken for
// the timed frames alone (see bench/README.md).
[[gnu::noinline]] void FightFrame(Engine& engine) { engine.Frame(1.0f / 60); }

// A big fight, whole frames: every enemy's checker picks among the warriors and barriers, every
// warrior's checker among all the enemies, each frame anew; bullets fly and hit. Nobody dies,
// so the load stays the same for the whole run. Arguments: enemies, warriors.
void BattleFrame(benchmark::State& state) {
    const int enemies = static_cast<int>(state.range(0));
    const int warriors = static_cast<int>(state.range(1));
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
    game.Add<NavigationSettings>().maxAgents = enemies + warriors + 16;
    StockLayerMatrix(scene);
    SceneObject& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.transform().SetLocalScale({200, 1, 200});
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

    // Warriors hold a block behind the barriers, enemies come from a block in front of them.
    auto soldier = engine.assets().Get<Template>("SoldierBoy");
    const int warriorRow = std::min(warriors, 20);
    for (int i = 0; i < warriors; ++i) {
        const float spread = warriorRow > 1 ? 40.0f / static_cast<float>(warriorRow - 1) : 0.0f;
        const Vec3 at{-20.0f + spread * static_cast<float>(i % warriorRow), 0, 5.0f - 2.0f * static_cast<float>(i / warriorRow)};
        auto& w = *scene.Instantiate(*soldier, at, Quat{1, 0, 0, 0}).Get<GuardController>();
        w.StartMe(0, at);
        gm.WarriorsList.emplace_back(&w);
    }
    auto enemy = engine.assets().Get<Template>("Enemy");
    constexpr int kEnemyRow = 40;
    for (int i = 0; i < enemies; ++i) {
        const Vec3 at{-60.0f + 120.0f * static_cast<float>(i % kEnemyRow) / (kEnemyRow - 1), 0,
                      30.0f + 2.0f * static_cast<float>(i / kEnemyRow)};
        auto& e = *scene.Instantiate(*enemy, at, Quat{1, 0, 0, 0}).Get<Enemy>();
        e.StartEnemy(0);
        gm.EnemySpawned(e);
    }
    // Into the fight: in range, shooting.
    for (int i = 0; i < 300; ++i) engine.Frame(1.0f / 60);
    for (auto _ : state) FightFrame(engine);
    state.SetItemsProcessed(state.iterations() * (enemies + warriors));
    state.counters["bullets"] = static_cast<double>(scene.FindAll<BulletController>().size());
}
// The fight changes as it goes (the last ranks walk up and stop): every run times the same
// frames of it, however fast the machine.
BENCHMARK(BattleFrame)
    ->Args({50, 10})
    ->Args({200, 10})
    ->Args({400, 10})
    ->Args({500, 100})
    ->Args({1000, 200})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
