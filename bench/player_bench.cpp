#include <benchmark/benchmark.h>

#include "game/GameRegistration.h"
#include "game/player/Block.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"

namespace {

// Carried items flying along their curves at once: a stack picked up in one sweep, or a sale.
// Their speed keeps them in the air for the whole run.
void CarriedItemsInFlight(benchmark::State& state) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    Template piece;
    piece.name = "piece";
    piece.file = "bench";
    piece.document = nlohmann::json::parse(R"({"objects": [{"path": "Piece", "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 0.25, 0.5]}},
        {"type": "Block", "fields": {"_speed": 0.0001, "_anchorPoint1": [0, 2, 0], "_anchorPoint2": [0, 1.5, 0]}}]}]})");
    SceneObject& carrier = scene.CreateObject("Carrier");
    SceneObject& point = scene.CreateObject("StackPoint", &carrier.transform());
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& p = scene.Instantiate(piece, Vec3(static_cast<float>(i % 10), 0, static_cast<float>(i / 10)), Quat(1, 0, 0, 0));
        p.Get<Block>()->Stack(point.transform(), i + 1, 0);
    }
    engine.Frame(1.0f / 60);
    for (auto _ : state) {
        carrier.transform().SetPosition(carrier.transform().position() + Vec3(0.01f, 0, 0));
        engine.Frame(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CarriedItemsInFlight)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
