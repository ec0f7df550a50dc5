#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

// Runs back and forth along its own line through the field, like a bullet or a walking unit.
class Shuttle final : public Component {
public:
    Vec3 from{0}, to{0};
    float speed = 10;
    float t = 0;
    void OnPhysicsStep() override {
        const float length = glm::length(to - from);
        t += speed * time().frameTime() / length;
        const float phase = t - 2 * std::floor(t / 2);  // 0..2: out and back
        transform().SetPosition(from + (to - from) * (phase < 1 ? phase : 2 - phase));
    }
};

// Counts what its trigger reports, so delivery is part of the cost.
class Counter final : public Component {
public:
    int contacts = 0;
    void OnTriggerEnter(Collider&) override { ++contacts; }
    void OnTriggerStay(Collider&) override { ++contacts; }
    void OnTriggerExit(Collider&) override { ++contacts; }
};

// One fixed physics step with N moving trigger volumes (bullets: radius 0.3, 10 to 50 units per
// second, most of them swept) among 200 static 2 x 2 x 2 boxes spread over a 100 x 100 field.
void MovingTriggersAmongStatics(benchmark::State& state) {
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    for (int i = 0; i < 200; ++i) {
        SceneObject& o = scene.CreateObject("static");
        o.transform().SetPosition({static_cast<float>(i % 20) * 5 - 50, 0, static_cast<float>(i / 20) * 10 - 50});
        o.Add<BoxCollider>().size = {2, 2, 2};
    }
    const int triggers = static_cast<int>(state.range(0));
    uint32_t seed = 12345;
    auto uniform = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < triggers; ++i) {
        SceneObject& o = scene.CreateObject("trigger");
        auto& s = o.Add<SphereCollider>();
        s.radius = 0.3f;
        s.isTrigger = true;
        auto& m = o.Add<Shuttle>();
        const float a = static_cast<float>(i) * 2.39996f;  // golden angle: directions spread evenly
        m.from = {uniform(-45, 45), 0, uniform(-45, 45)};
        m.to = m.from + Vec3(std::cos(a), 0, std::sin(a)) * 20.0f;
        m.speed = 10 + static_cast<float>(i % 5) * 10;  // 10 to 50 units per second
        o.transform().SetPosition(m.from);
        o.Add<Counter>();
    }
    const float step = engine.time().physicsStep();
    for (int i = 0; i < 10; ++i) engine.Frame(step);
    for (auto _ : state) engine.Frame(step);
    int contacts = 0;
    for (Counter* c : scene.FindAll<Counter>()) contacts += c->contacts;
    state.counters["contactsPerStep"] =
        benchmark::Counter(contacts, benchmark::Counter::kAvgIterations);
}
BENCHMARK(MovingTriggersAmongStatics)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

// One fixed physics step with N pieces dropped at one spot (static triggers nobody listens to,
// overlapping each other and the ground) and a listening trigger walking a circle round them,
// as the wheat field's items pile up beside the character.
void RestingPile(benchmark::State& state) {
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    SceneObject& ground = scene.CreateObject("ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.Add<BoxCollider>().size = {100, 1, 100};
    const int pieces = static_cast<int>(state.range(0));
    for (int i = 0; i < pieces; ++i) {
        SceneObject& o = scene.CreateObject("piece");
        o.transform().SetPosition({0.02f * static_cast<float>(i % 7), 0.1f, 0.02f * static_cast<float>(i % 5)});
        auto& box = o.Add<BoxCollider>();
        box.size = {0.62f, 0.25f, 0.26f};
        box.isTrigger = true;
    }
    SceneObject& picker = scene.CreateObject("picker");
    auto& sphere = picker.Add<SphereCollider>();
    sphere.radius = 1;
    sphere.isTrigger = true;
    auto& walk = picker.Add<Shuttle>();
    walk.from = {-6, 1, 3};
    walk.to = {6, 1, 3};
    picker.Add<Counter>();
    const float step = engine.time().physicsStep();
    for (int i = 0; i < 10; ++i) engine.Frame(step);
    for (auto _ : state) engine.Frame(step);
    state.counters["pairs"] = scene.System<PhysicsWorld>().pairCount();
}
BENCHMARK(RestingPile)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// The physics world's own step (no component hooks) with N static colliders that nothing moves
// or changes: what looking at them costs once they rest.
void RestingStatics(benchmark::State& state) {
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject& o = scene.CreateObject("static");
        o.transform().SetPosition({static_cast<float>(i % 50) * 3, 0, static_cast<float>(i / 50) * 3});
        o.Add<BoxCollider>().isTrigger = i % 2 == 0;
    }
    const float step = engine.time().physicsStep();
    for (int i = 0; i < 10; ++i) engine.Frame(step);
    PhysicsWorld& physics = scene.System<PhysicsWorld>();
    for (auto _ : state) physics.PhysicsStep(step);
}
BENCHMARK(RestingStatics)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
