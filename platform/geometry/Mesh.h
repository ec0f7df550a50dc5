#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Fields.h"

class Assets;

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
    static inline uint64_t edits = 0;  // of all meshes: bumped with any one's version
    Vec3 boundsMin{0}, boundsMax{0};
    void RecomputeBounds();

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    // Appends `part` moved by `transform` (normals follow), every vertex tinted `tint`.
    void Append(const Mesh& part, const Mat4& transform, const Color& tint = {});
};

// Procedural primitives, centred on the origin, fitting a unit cube (the capsule is 2 tall, the
// ground plane 10 wide); hard edges get split vertices (the low-poly look). Registered as mesh
// assets by name.
namespace primitives {
std::shared_ptr<Mesh> Box();                                  // "box": 1 x 1 x 1
std::shared_ptr<Mesh> Plane(int subdivisions = 1);            // "plane": 10 x 10 in xz, facing +y
std::shared_ptr<Mesh> Sphere(int segments = 16, int rings = 10);   // "sphere": diameter 1
std::shared_ptr<Mesh> Cylinder(int segments = 16);            // "cylinder": diameter 1, height 1
std::shared_ptr<Mesh> Cone(int segments = 16);                // "cone": base diameter 1, height 1
std::shared_ptr<Mesh> Capsule(int segments = 16, int rings = 8);   // "capsule": diameter 1, height 2
// A flat ring in xz facing +y (inner and outer radius); "ring" is 0.4 .. 0.5.
std::shared_ptr<Mesh> Ring(float innerRadius = 0.4f, float outerRadius = 0.5f, int segments = 64);
// Adds every primitive above to the asset library under its name.
void RegisterAll(Assets& assets);
}  // namespace primitives

// Reads a merged mesh file: {"parts": [{"mesh": "box", "position": [x,y,z],
// "eulerAngles": [x,y,z], "scale": [x,y,z], "color": [r,g,b(,a)]}, ...]}. A part names any
// mesh asset (a primitive or another merged mesh). Throws AssetError naming the file and part.
std::shared_ptr<Mesh> LoadMeshFile(Assets& assets, const std::string& path);
