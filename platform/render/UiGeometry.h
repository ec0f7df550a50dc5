#pragma once
#include <memory>
#include <vector>

#include "platform/base/Math.h"

class Texture;

struct UiVertex {
    Vec3 position;  // screen pixels (bottom-left) for overlay batches, world units otherwise
    Vec2 uv;
    Color color;
    float slot = 0;  // which of its batch's textures the triangle reads; set by UiDrawList::Add
};

// Triangles of one space, in drawing order, over up to kTextures textures: one draw call.
struct UiBatch {
    static constexpr size_t kTextures = 8;  // samplers of the interface shader
    std::vector<std::shared_ptr<Texture>> textures;  // never null: plain colour uses a white texel
    bool world = false;
    bool depthTest = false;  // world batches only: hidden behind nearer 3D content
    std::vector<UiVertex> vertices;  // three per triangle
};

// Flat textured triangles of the interface, built without GL and drawn over the 3D frame.
struct UiDrawList {
    std::vector<UiBatch> batches;
    // Appends a triangle list to the last batch when the space and the depth test match and the
    // texture is among its textures or one more fits; else starts a batch. Order is kept either way.
    void Add(const std::shared_ptr<Texture>& texture, bool world, const UiVertex* v, size_t count,
             bool depthTest = false);
    size_t triangleCount() const;
};

// A 1x1 white texture for untextured quads.
std::shared_ptr<Texture> WhiteTexture();
