#pragma once
#include <string>

#include "platform/render/GlRenderer.h"
#include "platform/render/UiRenderer.h"

class Engine;

// One drawn frame: the active scene's 3D content, then its interface and the immediate-mode
// pass, into the bound target. Holds the GL objects of the context current at Init. With the
// profiler on, building the interface counts as "interface", GL submission as "drawing", and
// each frame's draw calls as "draw calls".
class FrameDrawer {
public:
    bool Init(std::string& error) { return renderer_.Init(error); }
    void Draw(Engine& engine, int width, int height);
    // The last frame's: draw calls include the interface's.
    const RenderStats& stats() const { return stats_; }

private:
    GlRenderer renderer_;
    UiRenderer ui_;
    RenderStats stats_;
};
