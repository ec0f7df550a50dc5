#pragma once
#include <functional>
#include <string>

class Engine;

// What a key binding of the program may do to the window.
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual void ToggleFullscreen() = 0;
};

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Base Defence";
    // A key pressed (lower-case name, as the input model spells it; no repeats), before the
    // game sees it. The program's own bindings live here.
    std::function<void(const std::string& key, bool alt, WindowControl& window)> onKey;
};

// Opens a window and plays until it is closed: SDL events feed the input model, the engine
// steps on real time, the renderer draws. Returns the process exit code.
int RunWindowed(Engine& engine, const WindowOptions& options);
