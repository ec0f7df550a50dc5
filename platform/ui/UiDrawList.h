#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Gui.h"
#include "platform/core/Math.h"

class Camera;
class Engine;
class Scene;
class Texture;
struct Screen;

struct UiVertex {
    Vec3 position;  // screen pixels (bottom-left) for overlay batches, world units otherwise
    Vec2 uv;
    Color color;
};

// Triangles that share a texture and a space, in drawing order.
struct UiBatch {
    std::shared_ptr<Texture> texture;  // never null: plain colour uses a white texel
    bool world = false;
    std::vector<UiVertex> vertices;  // three per triangle
};

struct UiDrawList {
    std::vector<UiBatch> batches;
    // Appends a triangle list, merging with the last batch when texture and space match.
    void Add(const std::shared_ptr<Texture>& texture, bool world, const UiVertex* v, size_t count);
    size_t triangleCount() const;
};

// A 1x1 white texture for untextured quads.
std::shared_ptr<Texture> WhiteTexture();

// Geometry of every visible canvas of `scene`: world canvases (back to front from `camera`,
// in creation order without one), then overlay canvases, each in hierarchy order (children
// over parents, later siblings over earlier). Lays the scene out first. Needs no GL.
UiDrawList BuildUiDrawList(Engine& engine, Scene& scene, const Camera* camera = nullptr);

// Immediate-mode labels into a draw list, in screen pixels.
class DrawListGuiPass final : public GuiPass {
public:
    DrawListGuiPass(Engine& engine, UiDrawList& out);
    void Label(const ScreenRect& rect, const std::string& text, const TextStyle& style) override;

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
    void Label(const ScreenRect& rect, const std::string& text, const TextStyle& style) override {
        labels.push_back({rect, text, style});
    }
};
