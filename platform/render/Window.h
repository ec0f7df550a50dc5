#pragma once
#include <string>

class Engine;

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Base Defence";
};

// Opens a window and plays until it is closed: SDL events feed the input model, the engine
// steps on real time, the renderer draws. Returns the process exit code.
int RunWindowed(Engine& engine, const WindowOptions& options);

// Renders `frames` frames at a fixed step of `frameTime` seconds (offscreen-capable, works
// under Xvfb) and writes the last one to `pngPath`. Returns false with a message on failure.
bool RenderScreenshot(Engine& engine, int width, int height, int frames, float frameTime,
                      const std::string& pngPath, std::string& error);
