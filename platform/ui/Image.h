#pragma once
#include "platform/core/Object.h"
#include "platform/render/Texture.h"

// A coloured, optionally textured rectangle filling its RectTransform (or the canvas area when
// it sits on the canvas object itself).
class Image final : public Component {
public:
    enum class FillMethod { None = 0, Horizontal = 1, Radial360 = 2 };

    AssetRef<Texture> sprite;  // none draws plain colour
    Color color{1, 1, 1, 1};
    FillMethod fillMethod = FillMethod::None;
    // Shown part, 0..1 (values outside are clamped when drawn).
    float fillAmount = 1;
    // Horizontal: 0 fills from the left, 1 from the right. Radial: start at 0 bottom,
    // 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Shrinks the drawn rectangle to the sprite's aspect ratio.
    bool preserveAspect = false;
    // Takes pointer presses (and so hides what lies under it from them).
    bool raycastTarget = true;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, sprite, color, fillMethod, fillAmount, fillOrigin, fillClockwise, preserveAspect,
                  raycastTarget);
    }
};
