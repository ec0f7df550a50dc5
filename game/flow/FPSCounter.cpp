#include "game/flow/FPSCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Engine.h"

void FPSCounter::OnCreate() {
    // The one that came through a load keeps its smoothed time; a twin from a newly loaded
    // scene (a reload of the scene that held the first) removes itself.
    if (kept_ && kept_.get() != this) {
        Destroy(*this);
        return;
    }
    kept_ = this;
    scene().KeepAcrossLoads(object());
    _width = engine().screen().width;
    _height = engine().screen().height;
}

void FPSCounter::OnFrame() { _deltaTime += (time().unscaledFrameTime() - _deltaTime) * 0.1f; }

void FPSCounter::OnImmediateDraw(GuiPass& gui) {
    const Screen& screen = engine().screen();
    char rate[64];
    const float ms = _deltaTime * 1000.0f;
    if (_deltaTime > 0)
        std::snprintf(rate, sizeof rate, "%.1f ms (%ld fps)", ms, std::lround(1.0f / _deltaTime));
    else  // no frame measured yet: the rate is unbounded
        std::snprintf(rate, sizeof rate, "%.1f ms (-- fps)", ms);
    const std::string lines[4] = {std::string("FPS: ") + rate, "FPS Limit: " + std::to_string(time().targetFrameRate()),
                                   "VSync: " + std::to_string(time().vsyncCount()),
                                   "Width: " + std::to_string(screen.width) + " Height: " + std::to_string(screen.height)};

    const float size = static_cast<float>(_fontSize);
    const float top = _fromBottom ? static_cast<float>(screen.height) - _top - 4 * size : _top;
    if (_backing.a > 0) {
        // Wide enough for the longest line at about six tenths of the font size a character.
        size_t longest = 0;
        for (const std::string& l : lines) longest = std::max(longest, l.size());
        gui.Box({4, top - 4, 0.6f * size * static_cast<float>(longest) + 12, 4 * size + 8}, _backing);
    }
    _guiStyle.alignment = TextStyle::Align::UpperLeft;
    _guiStyle.fontSize = _fontSize;
    _guiStyle.color = Color{0, 0, 0, 1};
    ScreenRect r{10, top, static_cast<float>(_width), size};
    for (const std::string& l : lines) {
        gui.Label(r, l, _guiStyle);
        r.y += r.height;
    }
}
