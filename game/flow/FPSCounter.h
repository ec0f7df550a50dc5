#pragma once
#include "platform/core/Gui.h"
#include "platform/core/Object.h"

// Diagnostics overlay: the smoothed frame time and rate, the frame-rate target, the vertical
// sync setting and the screen size, four lines of text. It survives scene loads; one draws.
class FPSCounter final : public Component {
public:
    void Fields(FieldVisitor& f) override { BD_FIELDS(f, _fontSize); }

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnImmediateDraw(GuiPass& gui) override;

    int _fontSize = 0;
    float _deltaTime = 0;
    TextStyle textStyle;
    TextStyle _guiStyle;
    int _width = 0;
    int _height = 0;

    static inline Ref<FPSCounter> kept_;  // the counter that survives loads
};
