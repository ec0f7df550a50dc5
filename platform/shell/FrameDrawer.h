#pragma once
#include <string>

#include "platform/render/GlRenderer.h"
#include "platform/render/UiRenderer.h"

class Engine;

// One drawn frame: the active scene's 3D content, then its interface and the immediate-mode
// pass, into the bound target. Holds the GL objects of the context current at Init.
class FrameDrawer {
public:
    bool Init(std::string& error) { return renderer_.Init(error); }
    void Draw(Engine& engine, int width, int height);
    const RenderStats& stats() const { return renderer_.stats(); }

private:
    GlRenderer renderer_;
    UiRenderer ui_;
};
