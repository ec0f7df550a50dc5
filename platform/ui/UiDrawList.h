#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Gui.h"
#include "platform/render/UiGeometry.h"

class Camera;
class Engine;
class Scene;
class Texture;
struct Screen;

// Geometry of every visible canvas of `scene`: world canvases (back to front from `camera`,
// in creation order without one), then `between` (the immediate-mode pass: diagnostics lie over
// the world and under the interface), then overlay canvases, each in hierarchy order (children
// over parents, later siblings over earlier). Lays the scene out first. Needs no GL.
UiDrawList BuildUiDrawList(Engine& engine, Scene& scene, const Camera* camera = nullptr,
                           const std::function<void(UiDrawList&)>& between = {});

// A label as the frame draws it, in screen pixels from the bottom-left: where its glyphs lie,
// how tall a capital letter stands there, its colour and its rim. Covered says that something
// drawn after it, at least `kCoverAlpha` opaque, lies over the whole of it (a card over the
// chips, the dimmed screen of the pause).
struct DrawnLabel {
    std::string path;  // of the label's object
    std::string text;
    bool world = false;
    Vec2 min{0}, max{0};
    float capHeight = 0;
    Color color;
    Color rim;
    float rimWidth = 0;  // pixels; 0 without a rim
    bool covered = false;
    static constexpr float kCoverAlpha = 0.5f;
};
// Every label of the frame with text to show, in drawing order (the immediate-mode pass left out).
std::vector<DrawnLabel> MeasureLabels(Engine& engine, Scene& scene, const Camera* camera);

// Immediate-mode labels into a draw list, in screen pixels.
class DrawListGuiPass final : public GuiPass {
public:
    DrawListGuiPass(Engine& engine, UiDrawList& out);
    void Label(const ScreenRect& rect, const std::string& text, const TextStyle& style) override;
    void Box(const ScreenRect& rect, const Color& color) override;

private:
    Engine& engine_;
    UiDrawList& out_;
};

// Keeps every label it is given (tests).
class RecordingGuiPass final : public GuiPass {
public:
    struct Entry {
        ScreenRect rect;
        std::string text;
        TextStyle style;
    };
    std::vector<Entry> labels;
    std::vector<std::pair<ScreenRect, Color>> boxes;
    void Label(const ScreenRect& rect, const std::string& text, const TextStyle& style) override {
        labels.push_back({rect, text, style});
    }
    void Box(const ScreenRect& rect, const Color& color) override { boxes.emplace_back(rect, color); }
};
