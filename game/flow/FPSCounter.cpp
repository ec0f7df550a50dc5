#include "game/flow/FPSCounter.h"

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
    const float lines = 4.0f * static_cast<float>(_fontSize);
    const float top = _fromBottom ? static_cast<float>(screen.height) - _top - lines : _top;
    ScreenRect r{10, top, static_cast<float>(_width), static_cast<float>(_fontSize)};
    // Wide enough for the longest line at about six tenths of the font size a character.
    if (_backing.a > 0) gui.Box({4, top - 4, 0.6f * static_cast<float>(_fontSize) * 26 + 12, lines + 8}, _backing);
    _guiStyle.alignment = TextStyle::Align::UpperLeft;
    _guiStyle.fontSize = _fontSize;
    _guiStyle.color = Color{0, 0, 0, 1};

    char line[64];
    const float ms = _deltaTime * 1000.0f;
    if (_deltaTime > 0)
        std::snprintf(line, sizeof line, "%.1f ms (%ld fps)", ms, std::lround(1.0f / _deltaTime));
    else  // no frame measured yet: the rate is unbounded
        std::snprintf(line, sizeof line, "%.1f ms (-- fps)", ms);
    gui.Label(r, std::string("FPS: ") + line, _guiStyle);

    r.y += r.height;
    gui.Label(r, "FPS Limit: " + std::to_string(time().targetFrameRate()), _guiStyle);
    r.y += r.height;
    gui.Label(r, "VSync: " + std::to_string(time().vsyncCount()), _guiStyle);
    r.y += r.height;
    gui.Label(r, "Width: " + std::to_string(screen.width) + " Height: " + std::to_string(screen.height), _guiStyle);
}
