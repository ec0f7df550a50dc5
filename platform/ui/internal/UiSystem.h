#pragma once
#include <vector>

#include "platform/core/Scene.h"

class Canvas;
class Button;

// The scene's on-screen interface: keeps the canvases, lays them out and turns the primary
// pointer into button clicks. Made by the first Canvas (scene.System<UiSystem>()).
class UiSystem final : public SceneSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    // Lays out every canvas, then handles the primary pointer: a press on a button claims the
    // pointer; a release over the same button clicks it.
    void BeginFrame() override;

    // Places overlay canvases on the screen and brings every element's transform in line with
    // its anchors. What it works from is the screen's size and the elements' anchors and sizes
    // and canvases' settings (fields whose writes are counted): while none of them changed,
    // only canvases that came, were switched on or took in an element since are laid out
    // again (an element places itself when it is made).
    void Layout();
    // The button that a press at `screenPoint` (pixels, bottom-left) would go to: the topmost
    // element that takes presses decides; null when that is no interactable button.
    Button* ButtonAt(const Vec2& screenPoint);

    void AddCanvas(Canvas& canvas);
    void CanvasChanged(Canvas& canvas);
    // Root canvases in drawing order: world canvases first, then overlays by sortOrder.
    std::vector<Canvas*> canvases() const;

private:
    struct Basis {
        int width = -1, height = -1;
        uint64_t edits = ~uint64_t{0};
        bool operator==(const Basis&) const = default;
    };
    void LayOut(Canvas& c);

    Scene& scene_;
    std::vector<Ref<Canvas>> canvases_;
    Ref<Button> pressed_;
    Basis laidOut_;                   // as of the last full layout
    std::vector<Ref<Canvas>> stale_;  // switched since
};
