#pragma once
#include "platform/core/Gui.h"
#include "platform/core/Object.h"

// Diagnostics overlay: the smoothed frame time and rate, the frame-rate target, the vertical
// sync setting and the screen size, four lines of text. It survives scene loads; one draws.
// It lies under the interface's canvases (the cards and their dimmed screens cover it).
class FPSCounter final : public Component {
public:
    void Fields(FieldVisitor& f) override { BD_FIELDS(f, _fontSize, _top, _fromBottom, _backing); }

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnImmediateDraw(GuiPass& gui) override;

    int _fontSize = 0;
    // Where the first line starts: `_top` pixels from the top, or, with `_fromBottom`, the four
    // lines end `_top` pixels above the bottom (a corner clear of the character and the cards).
    float _top = 400;
    bool _fromBottom = false;
    Color _backing{0, 0, 0, 0};  // a box behind the lines; clear draws none
    float _deltaTime = 0;
    TextStyle textStyle;
    TextStyle _guiStyle;
    int _width = 0;
    int _height = 0;

    static inline Ref<FPSCounter> kept_;  // the counter that survives loads
};
