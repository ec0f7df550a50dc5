#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

// Triangles with per-vertex normals, texture coordinates and colours. Meshes are assets: a
// template names one ("box", "tree_pine", ...) and every user shares it.
class Mesh final : public Asset {
public:
    static constexpr const char* kAssetKind = "mesh";
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;  // empty: white
    std::vector<uint32_t> indices;
    uint64_t version = 1;  // bumped when the data changes, so the GPU copy is refreshed
    Vec3 boundsMin{0}, boundsMax{0};
    void RecomputeBounds();
};
