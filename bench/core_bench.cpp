#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"

namespace {

// A component with a frame step that does a little work, like most game components.
class Spinner final : public Component {
public:
    void OnFrame() override { angle += 90.0f * time().frameTime(); }
    float angle = 0;
};

void HeadlessFrame(benchmark::State& state) {
    RegisterPlatformComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o").Add<Spinner>();
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HeadlessFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Data only, like most of a level's objects: colliders, renderers, markers.
class Marker final : public Component {
public:
    void Fields(FieldVisitor& f) override { BD_FIELDS(f, weight); }
    float weight = 1;
};

// A frame of a scene whose objects have no frame work: it should cost next to nothing.
void HeadlessFrameWithoutFrameWork(benchmark::State& state) {
    RegisterPlatformComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    SceneObject& root = scene.CreateObject("root");
    for (int i = 0; i < state.range(0); ++i) {
        // Some in a hierarchy, some switched off, as in a level.
        SceneObject& o = scene.CreateObject("o", i % 4 == 0 ? nullptr : &root.transform());
        o.Add<Marker>();
        if (i % 10 == 0) o.SetActive(false);
    }
    engine.Frame(1.0f / 60);
    for (auto _ : state) engine.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(HeadlessFrameWithoutFrameWork)->Arg(10000)->Unit(benchmark::kMicrosecond);

void InstantiateAndDestroyTemplate(benchmark::State& state) {
    RegisterPlatformComponents();
    ComponentRegistry::Instance().Register<Spinner>("BenchSpinner");
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    Template t;
    t.name = "ten";
    t.file = "bench";
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"path", "Root"}, {"components", {{{"type", "BenchSpinner"}}}}});
    for (int i = 0; i < 9; ++i)
        objects.push_back({{"path", "Root/child" + std::to_string(i)},
                           {"localPosition", {i, 0, 0}},
                           {"components", {{{"type", "BenchSpinner"}}}}});
    t.document = {{"objects", objects}};
    for (auto _ : state) {
        SceneObject& o = scene.Instantiate(t, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
        scene.Destroy(o);
        scene.EndOfStep();
    }
}
BENCHMARK(InstantiateAndDestroyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
