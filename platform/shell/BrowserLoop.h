#pragma once
#include <memory>

#include "platform/shell/WindowedLoop.h"

class Engine;

// The windowed loop in a browser: the page's animation frames drive it, the window is the
// page's canvas at the device's pixel ratio. It keeps the engine and returns at once, with 0
// once the frames are set going or 1 when no WebGL 2 context can be had; the frames go on after
// main has returned.
int RunInBrowser(std::unique_ptr<Engine> engine, const WindowOptions& options);
