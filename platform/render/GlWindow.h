#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What the last drawn frame cost.
struct RenderStats {
    int drawCalls = 0;  // every draw call, shadow pass included
    int shadowDrawCalls = 0;
    int uiDrawCalls = 0;  // the interface's share
    int objectsDrawn = 0;  // mesh renderers and particles that reached the screen
    int64_t triangles = 0;
};

struct GlWindowOptions {
    std::string title = "Base Defence";
    int width = 540;
    int height = 960;
    bool hidden = false;  // an offscreen context for screenshots and tests
    bool fullscreen = false;
};

// A window with an OpenGL ES 3.0 context made current. The video driver is the system's (x11,
// wayland, or offscreen when there is no display).
class GlWindow {
public:
    // Null with a message when no window or no OpenGL ES 3 context can be had.
    static std::unique_ptr<GlWindow> Open(const GlWindowOptions& options, std::string& error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    void MakeCurrent();
    // Draws into the window itself from now on (not an offscreen target).
    void BindScreen();
    void Swap();
    void SetSwapInterval(int interval);
    void SetFullscreen(bool fullscreen);
    // Window units (input positions) and drawable pixels (what is drawn).
    void Sizes(int& windowWidth, int& windowHeight, int& pixelWidth, int& pixelHeight) const;

private:
    struct State;
    explicit GlWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// A colour and depth target of its own in the current context: a hidden window's own buffer
// may have no pixels at all.
class OffscreenTarget {
public:
    static std::unique_ptr<OffscreenTarget> Open(int width, int height, std::string& error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    void Bind();
    // Copies the colour onto the window's own buffer, stretched to `width` x `height` with
    // linear filtering, and leaves the window's buffer bound.
    void StretchToScreen(int width, int height);
    // Waits until every draw so far has finished (for timing).
    void Finish();
    // RGBA8, top row first.
    std::vector<uint8_t> ReadPixels();

private:
    OffscreenTarget() = default;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};
