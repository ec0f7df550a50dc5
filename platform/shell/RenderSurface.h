#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/GlWindow.h"

class Engine;

// A GL context on a hidden window with the renderer, for screenshots, tests and benchmarks.
class RenderSurface {
public:
    // Null with a message when no display or no OpenGL ES 3.0 context can be had.
    static std::unique_ptr<RenderSurface> Open(int width, int height, std::string& error);
    ~RenderSurface();
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    int width() const;
    int height() const;
    // Draws the engine's active scene and its interface into the surface.
    void Draw(Engine& engine);
    // Waits until the GPU has finished every draw so far (for timing).
    void Finish();
    // The surface's pixels, RGBA8, top row first.
    std::vector<uint8_t> ReadPixels() const;
    bool WritePng(const std::string& path, std::string& error) const;
    const RenderStats& stats() const;

    struct State;

private:
    explicit RenderSurface(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Renders `frames` frames at a fixed step of `frameTime` seconds (offscreen-capable, works
// under Xvfb) and writes the last one to `pngPath`. Returns false with a message on failure.
bool RenderScreenshot(Engine& engine, int width, int height, int frames, float frameTime,
                      const std::string& pngPath, std::string& error);
