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
    // its anchors.
    void Layout();
    // The button that a press at `screenPoint` (pixels, bottom-left) would go to: the topmost
    // element that takes presses decides; null when that is no interactable button.
    Button* ButtonAt(const Vec2& screenPoint);

    void AddCanvas(Canvas& canvas);
    // Root canvases in drawing order: world canvases first, then overlays by sortOrder.
    std::vector<Canvas*> canvases() const;

private:
    Scene& scene_;
    std::vector<Ref<Canvas>> canvases_;
    Ref<Button> pressed_;
};
