#pragma once
#include <memory>
#include <string>

#include "platform/render/GlWindow.h"

class Scene;

// Draws a scene's 3D content with OpenGL ES 3.0 into the bound framebuffer: what BuildFrameList
// gathers, a shadow pass for the directional light, then opaque draws, then transparent ones and
// particles, each draw with its material's shader from the asset folder. Needs a current GL
// context throughout.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Makes the shadow map; false with a message on failure. Shaders are built on first use.
    bool Init(std::string& error);
    void Draw(Scene& scene, int width, int height);
    const RenderStats& stats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
