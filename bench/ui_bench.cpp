/*
 * Measures what the interface costs a frame without drawing it: a head-up display and a chosen
 * number of small world-space canvases are built once, then the UI system's start of frame and the
 * building of the draw list are timed over and over. Engine::Frame is not called, so the rest of
 * the engine's frame stays out of the figure. The benchmark leaves the scene's objects alone
 * between iterations, and the triangle and batch counts come from the last list built.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/internal/UiSystem.h"

namespace {

// A head-up display like the game's (30 labels over 30 panels) and `bars` world-space
// hit-point bars of two images each.
void BuildScene(Scene& scene, int bars) {
    SceneObject& hud = scene.CreateObject("Hud");
    hud.Add<Canvas>();
    for (int i = 0; i < 30; ++i) {
        SceneObject& panel = scene.CreateObject("Panel", &hud.transform());
        auto& r = panel.Add<RectTransform>();
        r.sizeDelta = {200, 60};
        // Five columns by six rows: x from -420 to 420, y from -200 to 150. Steps of 210 and 70
        // leave 10 units between panels of 200 x 60, so they do not overlap.
        r.SetAnchoredPosition({static_cast<float>(i % 5) * 210 - 420, static_cast<float>(i / 5) * 70 - 200});
        panel.Add<Image>().color = {0.1f, 0.1f, 0.1f, 0.8f};
        SceneObject& label = scene.CreateObject("Label", &panel.transform());
        auto& lr = label.Add<RectTransform>();
        // Anchors in opposite corners with no extra size stretch the label over its whole panel.
        lr.anchorMin = {0, 0};
        lr.anchorMax = {1, 1};
        lr.sizeDelta = {0, 0};
        Text& t = label.Add<Text>();
        t.text = i % 2 ? "07/40" : "Lv. 2";
        t.fontSize = 36;
        t.alignment = Text::Align::MiddleCenter;
    }
    for (int i = 0; i < bars; ++i) {
        SceneObject& bar = scene.CreateObject("HpBar");
        Canvas& c = bar.Add<Canvas>();
        c.renderMode = Canvas::RenderMode::World;
        c.referenceWidth = 100;
        c.referenceHeight = 12;
        // Twenty bars to a row, 2 units apart: 300 bars cover x 0 to 38 and z 0 to 28, the area
        // the camera below is aimed at.
        bar.transform().SetPosition({static_cast<float>(i % 20) * 2, 2, static_cast<float>(i / 20) * 2});
        for (int k = 0; k < 2; ++k) {
            SceneObject& fill = scene.CreateObject("Fill", &bar.transform());
            auto& r = fill.Add<RectTransform>();
            r.anchorMin = {0, 0};
            r.anchorMax = {1, 1};
            r.sizeDelta = {0, 0};
            Image& im = fill.Add<Image>();
            im.fillMethod = Image::FillMethod::Horizontal;
            // 0.3 for the first image and 0.4 for the second, so both are partly filled.
            im.fillAmount = 0.3f + 0.1f * static_cast<float>(k);
        }
    }
    SceneObject& cam = scene.CreateObject("Camera");
    cam.Add<Camera>();
    cam.transform().SetPosition({20, 20, -10});
    cam.transform().LookAt(Vec3(20, 0, 20));
}

// The interface's share of a frame: layout and pointer handling, then the draw list.
void InterfaceFrame(benchmark::State& state) {
    RegisterPlatformComponents();
    Engine engine(BD_ASSET_DIR, Services{});
    Scene& scene = engine.NewScene("bench");
    BuildScene(scene, static_cast<int>(state.range(0)));
    UiSystem& ui = scene.System<UiSystem>();
    // Looked up once, outside the timing; the loop itself creates and destroys no objects, so the
    // pointer can be kept.
    const Camera* camera = Camera::Main(scene);
    size_t triangles = 0, batches = 0;
    for (auto _ : state) {
        ui.BeginFrame();
        // The list is made and destroyed within the iteration, so both count towards the time.
        UiDrawList list = BuildUiDrawList(engine, scene, camera);
        triangles = list.triangleCount();
        batches = list.batches.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["batches"] = static_cast<double>(batches);  // a draw call each
}
// 0 bars times the head-up display alone; subtract it from the other runs to get the cost of 100
// or 300 bars.
BENCHMARK(InterfaceFrame)->Arg(0)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
