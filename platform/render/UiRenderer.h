#pragma once
#include <memory>

#include "platform/base/Math.h"

struct UiDrawList;

// Draws interface geometry into the current GL context, over the 3D frame. Holds GL objects of
// the context that is current when it first draws: make one per context, like the renderer.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // `screen` maps overlay batches, `world` world-space ones (skipped when null).
    void Draw(const UiDrawList& list, int width, int height, const Mat4& screen, const Mat4* world);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
