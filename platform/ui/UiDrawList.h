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
