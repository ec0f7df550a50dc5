#pragma once
#include <memory>
#include <string>

#include "platform/render/GlWindow.h"

class Engine;
class Scene;

// Draws a scene's 3D content with OpenGL ES 3.0 into the bound framebuffer: a shadow pass for
// the directional light, then opaque batches, then transparent ones and particles. Repeated
// mesh + material pairs go out as one instanced draw. Needs a current GL context throughout.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the shaders and makes the shadow map; false with a message on failure.
    bool Init(std::string& error);
    void Draw(Scene& scene, int width, int height);
    const RenderStats& stats() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
