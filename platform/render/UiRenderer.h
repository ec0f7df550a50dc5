#pragma once
#include <memory>

#include "platform/base/Math.h"

class Assets;
struct UiDrawList;

// Draws interface geometry into the current GL context, over the 3D frame, with the "ui"
// shader of the asset folder: one draw call a batch. Holds GL objects of the context that is
// current when it first draws: make one per context, like the renderer.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // `screen` maps overlay batches, `world` world-space ones (skipped when null). Returns the
    // draw calls made.
    int Draw(const UiDrawList& list, Assets& assets, int width, int height, const Mat4& screen, const Mat4* world);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
