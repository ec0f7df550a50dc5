/*
 * Lays out a scene's canvases and turns the primary pointer into clicks on overlay buttons.
 * BeginFrame runs Layout first, because hit tests need transforms that match this frame's screen
 * size and anchors. Layout and HitTree both walk the element tree and derive each child's
 * rectangle from its parent's with UiNode::RectIn, so what is hit agrees with what was placed. A
 * press is remembered in pressed_ until the release, which asks ButtonAt again before it clicks.
 */
#include "platform/ui/internal/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/internal/UiNode.h"

namespace {
// Parent before child, as a child's rectangle is worked out in its parent's. An object without a
// RectTransform hands its children a default UiRect, not the one it was given.
void SyncTree(Transform& t, const UiRect& rect) {
    for (Transform* c : t.children()) {
        const UiNode node(c->object());
        if (node.rect) node.rect->SyncIn(rect);
        SyncTree(*c, node.RectIn(rect));
    }
}

// The button a hit on `obj` goes to: the nearest enabled one on it or above it, if that one
// and every canvas group above it let it be pressed.
Button* ButtonFor(SceneObject& obj) {
    Button* button = nullptr;
    for (Transform* t = &obj.transform(); t; t = t->parent()) {
        SceneObject& o = t->object();
        if (!button) {
            if (Button* b = o.Get<Button>(); b && b->enabled()) {
                // A button that is not interactable ends the search; the press does not pass to
                // one further up.
                if (!b->interactable) return nullptr;
                button = b;
            }
        }
        if (button)
            if (const CanvasGroup* g = o.Get<CanvasGroup>(); g && g->enabled() && !g->interactable) return nullptr;
    }
    return button;
}

// Topmost element under the point that takes presses: later siblings before earlier ones,
// children before their parent. Null when nothing takes it.
SceneObject* HitTree(Transform& t, const UiNode& node, const UiRect& rect, const Vec2& point) {
    SceneObject& o = t.object();
    if (!o.activeSelf()) return nullptr;
    if (node.group && node.group->enabled() && !node.group->blocksRaycasts) return nullptr;
    const auto& children = t.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const UiNode child((*it)->object());
        // Children are tried before this rectangle is tested, so one that reaches outside its
        // parent can still be hit.
        if (SceneObject* hit = HitTree(**it, child, child.RectIn(rect), point)) return hit;
    }
    const Image* image = node.image;
    const Button* button = node.button;
    if (!(image && image->enabled() && image->raycastTarget) && !(button && button->enabled())) return nullptr;
    Vec2 local;
    if (!ScreenToLocalPoint(t, point, local) || !rect.Contains(local)) return nullptr;
    return &o;
}
}  // namespace

void UiSystem::AddCanvas(Canvas& canvas) {
    canvases_.push_back(&canvas);
    stale_.emplace_back(&canvas);
}

void UiSystem::CanvasChanged(Canvas& canvas) { stale_.emplace_back(&canvas); }

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> world, overlay;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isLive() || !c->isRoot()) continue;
        (c->renderMode == Canvas::RenderMode::World ? world : overlay).push_back(c);
    }
    // Stable, so equal orders keep the order of adding: orders 1, 0, 1 draw as the second, the
    // first, the third.
    std::stable_sort(overlay.begin(), overlay.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    world.insert(world.end(), overlay.begin(), overlay.end());
    return world;
}

void UiSystem::LayOut(Canvas& c) {
    if (!c.object().activeInHierarchy() || !c.isRoot()) return;
    c.Place();
    SyncTree(c.transform(), CanvasRect(c));
}

void UiSystem::Layout() {
    const Screen& screen = scene_.engine().screen();
    const Basis now{screen.width, screen.height, LayoutEdits::count};
    if (now == laidOut_) {
        for (const Ref<Canvas>& ref : stale_)
            if (Canvas* c = ref.get()) LayOut(*c);
        stale_.clear();
        return;
    }
    // Holds the count read before the work, so an edit counted during it brings a full layout on
    // the next call.
    laidOut_ = now;
    stale_.clear();
    // The loop below dereferences each reference unchecked, so the empty ones have to go first.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    for (const Ref<Canvas>& ref : canvases_) LayOut(*ref);
}

Button* UiSystem::ButtonAt(const Vec2& screenPoint) {
    const std::vector<Canvas*> list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->renderMode != Canvas::RenderMode::Overlay) continue;
        Transform& root = (*it)->transform();
        // The topmost hit decides even when it yields no button: canvases beneath are not asked.
        if (SceneObject* hit = HitTree(root, UiNode(root.object()), CanvasRect(**it), screenPoint))
            return ButtonFor(*hit);
    }
    return nullptr;
}

void UiSystem::BeginFrame() {
    Layout();
    Input& input = scene_.engine().input();
    const Vec2 point = input.pointerPosition();
    // A finger that takes over the stick did not press what it rests on.
    if (input.pointerDown() && !input.pointerHandedOver()) {
        if (Button* old = pressed_.get()) old->pressed_ = false;
        pressed_.reset();
        if (Button* b = ButtonAt(point)) {
            input.ClaimPointer();
            b->pressed_ = true;
            pressed_ = b;
        }
    }
    if (input.pointerUp()) {
        if (Button* b = pressed_.get()) {
            b->pressed_ = false;
            // Cleared before Click, so whatever the click runs finds no press in progress.
            pressed_.reset();
            if (ButtonAt(point) == b) b->Click();
        }
    }
}
