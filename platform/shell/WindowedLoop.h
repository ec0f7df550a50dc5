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
    // The game steps in whole frames of this many seconds of real time, as a headless run
    // does; drawing shows the latest one.
    double fixedStep = 1.0 / 60.0;
    // Around each step: before it (more input may be queued), after it with its cost in
    // microseconds.
    std::function<void()> beforeStep;
    std::function<void(double costMicros)> afterStep;
    // Keeps the run in progress: keepRun(true) at once (the game was paused, went out of
    // sight or is closing), keepRun(false) after each frame, which keeps it when it is due.
    std::function<void(bool now)> keepRun;
    // Seconds of the stage in progress, for the page's read-out.
    std::function<double()> stageTime;
    // The player asks for the scene at the display's full resolution (the browser otherwise
    // lowers it to keep up with the display).
    std::function<bool()> fullResolution;
};

// Opens a window and plays until it is closed: SDL events feed the input model, the engine
// steps fixed frames as real time passes, the renderer draws. Returns the process exit code.
int RunWindowed(Engine& engine, const WindowOptions& options);

// Whether a window can be shown: without a display the system's video layer falls back to one
// that draws nowhere, and the game would play unseen. Empty when there is one, else the line to
// tell. Asking for such a driver by name (SDL_VIDEODRIVER=offscreen) is taken as meant.
std::string NoDisplay();
