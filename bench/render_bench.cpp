/*
 * Times whole frames, the engine's step and the drawing together, for a generated field of objects
 * and for the stock level crowded with extra units. Both benchmarks go the same way: register
 * component types, create an engine, open a surface, fill a scene, draw at least one untimed
 * frame, then hand over to TimeFrames, which runs the loop and fills the counters. The surface is
 * declared after the engine, so it is destroyed first. If it cannot be opened, the run is reported
 * as an error and ends before a scene is built.
 */
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "game/GameRegistration.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/shell/RenderSurface.h"

namespace {

// A field like the game's: 2,000 objects of 10 meshes under a tilted camera, with a sun and
// shadows. With `ownMaterials` every object has its own material instance, so nothing batches.
void BuildField(Engine& engine, bool ownMaterials) {
    Scene& scene = engine.NewScene("render bench");
    Assets& assets = engine.assets();
    // Three merged meshes made here, a shipped one and six primitives.
    auto tree = std::make_shared<Mesh>();
    // Translate times scale: a vertex is scaled first and moved afterwards, so the offsets are in
    // final units. The cone below rises by 1.7, not by 1.7 * 1.4 = 2.38.
    tree->Append(*primitives::Cylinder(8), glm::scale(glm::translate(Mat4(1), Vec3(0, 0.5f, 0)), Vec3(0.3f, 1, 0.3f)), {0.5f, 0.3f, 0.1f, 1});
    tree->Append(*primitives::Cone(8), glm::scale(glm::translate(Mat4(1), Vec3(0, 1.7f, 0)), Vec3(1.4f)), {0.2f, 0.6f, 0.2f, 1});
    tree->name = "bench_tree";
    auto rock = primitives::Sphere(6, 4);
    rock->name = "bench_rock";
    auto pad = std::make_shared<Mesh>();
    pad->Append(*primitives::Cylinder(24), glm::scale(Mat4(1), Vec3(2, 0.1f, 2)), {0.9f, 0.9f, 0.9f, 1});
    pad->Append(*primitives::Box(), glm::scale(glm::translate(Mat4(1), Vec3(0, 0.3f, 0)), Vec3(0.6f)), {0.9f, 0.7f, 0.2f, 1});
    pad->name = "bench_pad";
    // The objects below fetch these meshes by the names set above, so a mesh renamed there must be
    // renamed in the array too.
    for (const auto& m : {tree, rock, pad}) assets.Add(Mesh::kAssetKind, m);
    const char* meshes[10] = {"box", "sphere", "cylinder", "cone", "capsule", "character", "ring", "bench_tree", "bench_rock", "bench_pad"};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 5; ++i) {
        auto m = std::make_shared<Material>();
        m->name = "bench_" + std::to_string(i);
        // Red climbs from 0.4 to 0.88 while green falls from 0.8 to 0.4, which keeps the five
        // colours distinct.
        m->color = {0.4f + 0.12f * static_cast<float>(i), 0.8f - 0.1f * static_cast<float>(i), 0.5f, 1};
        materials.push_back(m);
    }

    SceneObject& cam = scene.CreateObject("Camera");
    cam.transform().SetPosition({0, 38, -34});
    cam.transform().LookAt(Vec3(0, 0, 2));
    cam.Add<Camera>();
    SceneObject& sun = scene.CreateObject("Sun");
    sun.transform().SetRotation(math::LookRotation({0.4f, -1, 0.6f}));
    // The object farthest from the camera is about 79 units off (35 across, 37.5 down, 60.6
    // along), so check this 80 again if the field grows or the camera moves back.
    sun.Add<DirectionalLight>().shadowDistance = 80;
    SceneObject& ground = scene.CreateObject("Ground");
    ground.transform().SetLocalScale({12, 1, 12});
    ground.Add<MeshRenderer>().mesh = AssetRef<Mesh>(assets.Get<Mesh>("plane"));

    for (int i = 0; i < 2000; ++i) {
        SceneObject& o = scene.CreateObject("o");
        // Fifty columns by forty rows, 1.4 apart: x runs from -35 to 33.6 and z from -28 to 26.6.
        const int x = i % 50, z = i / 50;
        o.transform().SetPosition({static_cast<float>(x) * 1.4f - 35, 0.5f, static_cast<float>(z) * 1.4f - 28});
        // 37 and 360 share no factor, so 360 objects in a row get 360 different headings before
        // the sequence repeats.
        o.transform().SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
        o.transform().SetLocalScale(Vec3(0.8f));
        MeshRenderer& r = o.Add<MeshRenderer>();
        r.mesh = AssetRef<Mesh>(assets.Get<Mesh>(meshes[i % 10]));
        // Dividing by 10 first keeps material and mesh independent: object 57 gets mesh 7 and
        // material 0. All 50 pairings occur, 40 times each; a plain i % 5 would tie each mesh to
        // one material and leave only 10.
        r.SetSharedMaterial(AssetRef<Material>(materials[static_cast<size_t>(i / 10 % 5)]));
        // Blue steps through seven values, 0 to 6/7, in place of the shared 0.5.
        if (ownMaterials) r.material()->color.b = static_cast<float>(i % 7) / 7.0f;
    }
}

// The timed part of both benchmarks: whole frames, drawn and finished, and what the last drew.
void TimeFrames(benchmark::State& state, Engine& engine, RenderSurface& surface) {
    for (auto _ : state) {
        engine.Frame(1.0f / 60);
        surface.Draw(engine);
        surface.Finish();
    }
    const RenderStats& s = surface.stats();
    // kIsRate divides the frame count by the elapsed time: 120 frames in 2 seconds show as 60. The
    // other counters are reported as they stand.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["shadow_draw_calls"] = s.shadowDrawCalls;
    state.counters["ui_draw_calls"] = s.uiDrawCalls;
    state.counters["objects_drawn"] = s.objectsDrawn;
    state.counters["triangles"] = static_cast<double>(s.triangles);
}

void RenderField(benchmark::State& state) {
    RegisterPlatformComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    std::string error;
    auto surface = RenderSurface::Open(1280, 720, error);
    if (!surface) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    BuildField(engine, state.range(0) != 0);
    engine.screen() = {1280, 720};
    // One frame is drawn before the clock starts, so work done only for a first frame stays out of
    // the figures.
    engine.Frame(1.0f / 60);
    surface->Draw(engine);
    surface->Finish();
    TimeFrames(state, engine, *surface);
}
// Real time drives both the iteration count and the fps rate; CPU time would miss whatever the
// thread spends waiting for the drawing to finish.
BENCHMARK(RenderField)->ArgName("own_materials")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stock level in a phone's portrait window, with `units` more units (half enemies, half
// warriors, each with its hit-point bar) standing around the character in view. The draw calls
// should not grow with them.
void StockLevelFrame(benchmark::State& state) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    std::string error;
    auto surface = RenderSurface::Open(540, 960, error);
    if (!surface) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    // Set before the level loads, so its first frame already runs at the portrait size.
    engine.screen() = {540, 960};
    Scene& scene = engine.LoadScene("Level1");
    engine.Frame(1.0f / 60);
    const SceneObject* player = scene.Find("Player");
    // Without a Player the crowd gathers around the origin instead.
    const Vec3 centre = player ? player->transform().position() : Vec3(0);
    const int units = static_cast<int>(state.range(0));
    auto enemy = engine.assets().Get<Template>("Enemy");
    auto warrior = engine.assets().Get<Template>("SoldierBoy");
    for (int i = 0; i < units; ++i) {
        // Rows of twenty, centred across: x offsets go from -7.6 to 7.6. 200 units make ten rows,
        // with z offsets from -4 to 6.8.
        const Vec3 at = centre + Vec3(static_cast<float>(i % 20) * 0.8f - 7.6f, 0, static_cast<float>(i / 20) * 1.2f - 4);
        scene.Instantiate(i % 2 ? *warrior : *enemy, at, Quat{1, 0, 0, 0});
    }
    // Half a second of play (30 / 60) passes, drawn but untimed, so adding the units is not part
    // of the measurement. The level plays on through the timed frames.
    for (int i = 0; i < 30; ++i) {
        engine.Frame(1.0f / 60);
        surface->Draw(engine);
    }
    surface->Finish();
    TimeFrames(state, engine, *surface);
}
BENCHMARK(StockLevelFrame)->ArgName("units")->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
