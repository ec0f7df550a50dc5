/*
 * Measures a label by breaking its text into lines with the bundled font; an exception from
 * loading that font reaches the caller.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace {
TextLayoutOptions Options(const Text& t) {
    TextLayoutOptions o;
    o.fontSize = t.fontSize;
    o.alignment = t.alignment;
    o.wrap = t.wrap;
    o.lineSpacing = t.lineSpacing;
    return o;
}
}  // namespace

float Text::preferredWidth() const {
    Font& font = *Font::Bundled(engine().assets().root(), bold);
    TextLayoutOptions o = Options(*this);
    // With wrapping off, the width limit of 0 passed to BreakLines has no effect.
    o.wrap = false;
    float w = 0;
    for (const std::string& line : BreakLines(font, text, o, 0)) w = std::max(w, LineWidth(font, line, o));
    return w;
}

float Text::preferredHeight() {
    Font& font = *Font::Bundled(engine().assets().root(), bold);
    const TextLayoutOptions o = Options(*this);
    const size_t lines = BreakLines(font, text, o, ElementRect(object()).size.x).size();
    // Descent is negative, so subtracting it adds height. Three lines add two line heights.
    return font.Ascent(fontSize) - font.Descent(fontSize) +
           font.LineHeight(fontSize) * lineSpacing * static_cast<float>(lines - 1);
}
