#pragma once
#include <string>

#include "platform/core/Gui.h"
#include "platform/core/Object.h"

// A text label drawn in its RectTransform with the bundled font (assets/fonts/sans.ttf, or
// sans-bold.ttf when bold). Text runs past the rectangle unless `wrap` breaks lines at spaces.
class Text final : public Component {
public:
    using Align = TextStyle::Align;

    std::string text;
    Color color{0, 0, 0, 1};
    float fontSize = 14;  // em size in canvas pixels
    Align alignment = Align::UpperLeft;  // in scene data 0..8: upper, middle, lower rows, left to right
    bool bold = false;
    bool wrap = false;
    float lineSpacing = 1;
    // A rim of this width (canvas pixels) drawn round every glyph; 0 draws none.
    float outlineWidth = 0;
    Color outlineColor{0, 0, 0, 1};

    // Width of the widest line in canvas pixels, without wrapping.
    float preferredWidth() const;
    // Height of all lines in canvas pixels, wrapped as drawn.
    float preferredHeight();

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, text, color, fontSize, alignment, bold, wrap, lineSpacing, outlineWidth, outlineColor);
    }
};
