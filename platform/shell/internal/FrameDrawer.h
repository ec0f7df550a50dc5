#pragma once
#include <memory>
#include <string>

#include "platform/render/GlRenderer.h"
#include "platform/render/GlWindow.h"
#include "platform/render/UiRenderer.h"

class Engine;

// One drawn frame: the active scene's 3D content, then its interface and the immediate-mode
// pass, into the bound target. Holds the GL objects of the context current at Init. With the
// profiler on, building the interface counts as "interface", GL submission as "drawing", and
// each frame's draw calls as "draw calls".
class FrameDrawer {
public:
    bool Init(std::string& error) { return renderer_.Init(error); }
    // `sceneScale` below 1 renders the 3D content at that share of the size in each direction
    // and stretches it over the target; the interface is always drawn at the full size.
    void Draw(Engine& engine, int width, int height, float sceneScale = 1);
    // The last frame's: draw calls include the interface's.
    const RenderStats& stats() const { return stats_; }

private:
    GlRenderer renderer_;
    UiRenderer ui_;
    std::unique_ptr<OffscreenTarget> scaled_;  // the 3D content's target while scaled
    RenderStats stats_;
};
