#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// What one object carries for the interface, found in one pass over its components (the tree
// walks of hit testing and drawing). The interface types are final, so an exact type test
// finds them.
struct UiNode {
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    bool imageFirst = true;  // drawing order when both are present

    explicit UiNode(const SceneObject& o) {
        const Component* transform = &o.transform();
        for (const auto& c : o.components()) {
            if (c.get() == transform || c->destroyPending()) continue;
            if (c->IsExactly<RectTransform>()) {
                if (!rect) rect = static_cast<RectTransform*>(c.get());
            } else if (c->IsExactly<CanvasGroup>()) {
                if (!group) group = static_cast<CanvasGroup*>(c.get());
            } else if (c->IsExactly<Button>()) {
                if (!button) button = static_cast<Button*>(c.get());
            } else if (c->IsExactly<Image>()) {
                if (!image) image = static_cast<Image*>(c.get());
            } else if (c->IsExactly<Text>()) {
                if (!text) {
                    text = static_cast<Text*>(c.get());
                    imageFirst = image != nullptr;
                }
            }
        }
    }
    // The rectangle this object offers, given its parent's.
    UiRect RectIn(const UiRect& parent) const { return rect ? rect->LocalRectIn(parent) : UiRect{}; }
};

// The canvas area of a root canvas, centred on its object.
inline UiRect CanvasRect(const Canvas& c) {
    const Vec2 size = c.Size(c.engine().screen());
    return {-size * 0.5f, size};
}
