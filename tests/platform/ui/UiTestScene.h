#pragma once
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiRegistration.h"
#include "platform/ui/internal/UiSystem.h"
#include "tests/support/TestWorld.h"

// A test world with an overlay canvas whose reference resolution equals the screen (one canvas
// pixel per screen pixel), and helpers that add elements to it.
class UiTestScene {
public:
    explicit UiTestScene(int width = 800, int height = 600) {
        RegisterUiComponents();
        world.engine().screen() = {width, height};
        SceneObject& root = world.Create("Canvas");
        canvas = &root.Add<Canvas>();
        canvas->referenceWidth = static_cast<float>(width);
        canvas->referenceHeight = static_cast<float>(height);
        canvas->Place();
    }

    // An element with equal anchors at `anchor`, a pivot and a size, placed at `position`
    // from the anchor point.
    RectTransform& Element(const std::string& name, Transform* parent = nullptr, Vec2 size = {100, 100},
                           Vec2 position = {0, 0}, Vec2 anchor = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
        SceneObject& o = world.Create(name, parent ? parent : &canvas->transform());
        auto& r = o.Add<RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.pivot = pivot;
        r.sizeDelta = size;
        r.SetAnchoredPosition(position);
        return r;
    }

    UiSystem& ui() { return world.scene().System<UiSystem>(); }
    UiDrawList Draw() { return BuildUiDrawList(world.engine(), world.scene()); }

    TestWorld world;
    Canvas* canvas = nullptr;
};

// Bounds of every vertex a draw list holds.
inline UiRect DrawnBounds(const UiDrawList& list) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const UiBatch& b : list.batches)
        for (const UiVertex& v : b.vertices) {
            lo = glm::min(lo, Vec2(v.position));
            hi = glm::max(hi, Vec2(v.position));
        }
    return {lo, hi - lo};
}
