#pragma once
#include <memory>
#include <vector>

#include "platform/base/Math.h"

class Texture;

struct UiVertex {
    Vec3 position;  // screen pixels (bottom-left) for overlay batches, world units otherwise
    Vec2 uv;
    Color color;
};

// Triangles that share a texture and a space, in drawing order.
struct UiBatch {
    std::shared_ptr<Texture> texture;  // never null: plain colour uses a white texel
    bool world = false;
    bool depthTest = false;  // world batches only: hidden behind nearer 3D content
    std::vector<UiVertex> vertices;  // three per triangle
};

// Flat textured triangles of the interface, built without GL and drawn over the 3D frame.
struct UiDrawList {
    std::vector<UiBatch> batches;
    // Appends a triangle list, merging with the last batch when texture and space match.
    void Add(const std::shared_ptr<Texture>& texture, bool world, const UiVertex* v, size_t count,
             bool depthTest = false);
    size_t triangleCount() const;
};

// A 1x1 white texture for untextured quads.
std::shared_ptr<Texture> WhiteTexture();
