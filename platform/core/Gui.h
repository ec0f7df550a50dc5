#pragma once
#include <string>

#include "platform/base/Math.h"

// Style of immediate-mode text.
struct TextStyle {
    enum class Align { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    Align alignment = Align::UpperLeft;
    int fontSize = 14;
    Color color{0, 0, 0, 1};
};

// A rectangle in screen pixels measured from the top left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
};

// Immediate-mode drawing, handed to Component::OnImmediateDraw once per rendered frame.
class GuiPass {
public:
    virtual ~GuiPass() = default;
    virtual void Label(const ScreenRect& rect, const std::string& text, const TextStyle& style) = 0;
    // A filled rectangle (a backing for labels drawn after it).
    virtual void Box(const ScreenRect& /*rect*/, const Color& /*color*/) {}
};
