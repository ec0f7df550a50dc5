/*
 * Makes triangle meshes, either from formulas or from JSON files that combine existing meshes. The
 * primitives share a Builder: vertices go in first with their normals, then triangles, which it
 * winds to match those normals, so the shape code need not care about corner order. LoadMeshFile
 * checks each part, fetches the mesh it names from the assets and bakes it with its placement and
 * colour into one result through Append. Positions, normals and uvs grow side by side, while
 * colours stay empty until something is coloured.
 */
#include "platform/geometry/Mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/JsonText.h"

// A mesh without vertices gets a zero-size box at the origin, as there is no first point to start
// from.
void Mesh::RecomputeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = Vec3(0);
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
}

// Copies part into this mesh, moved by transform and multiplied by tint. part has to be a
// different mesh, since the loops read its arrays while growing the ones here.
void Mesh::Append(const Mesh& part, const Mat4& transform, const Color& tint) {
    // Taken before any vertex is added: part's index 0 becomes base. With 24 vertices already
    // here, its triangle 0, 1, 2 is stored as 24, 25, 26.
    const auto base = static_cast<uint32_t>(positions.size());
    const bool tinted = !colors.empty() || !part.colors.empty() || !(tint == Color{});
    // Colours are one per vertex or none at all. When the first coloured part arrives, the
    // vertices already here are filled up with the default colour so that the arrays line up.
    if (tinted) colors.resize(positions.size(), Color{});
    // The inverse transpose keeps normals perpendicular under uneven scale. Scaling x by 2 turns a
    // slope's tangent (1, -1, 0) into (2, -1, 0) and its normal (1, 1, 0) into (0.5, 1, 0), whose
    // dot product is still 0; the plain matrix would give (2, 1, 0), which leans off.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t i = 0; i < part.positions.size(); ++i) {
        positions.push_back(Vec3(transform * Vec4(part.positions[i], 1)));
        const Vec3 n = i < part.normals.size() ? normalMatrix * part.normals[i] : Vec3(0, 1, 0);
        const float len = glm::length(n);
        // The matrix changes lengths, so the normal is scaled back to 1; one too short to have a
        // direction becomes straight up instead of dividing by nearly zero.
        normals.push_back(len > 1e-8f ? n / len : Vec3(0, 1, 0));
        uvs.push_back(i < part.uvs.size() ? part.uvs[i] : Vec2(0));
        if (tinted) {
            const Color c = i < part.colors.size() ? part.colors[i] : Color{};
            colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
    }
    // A mirroring transform turns the triangles inside out; swap two corners to keep them facing out.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0;
    // Indices left over after the last full triangle are ignored. A scale of (-1, 1, 1) has a
    // negative determinant and swaps the corners; (-1, -1, 1) is only a half turn, has a positive
    // one and does not.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        indices.push_back(base + part.indices[i]);
        indices.push_back(base + part.indices[i + (mirrored ? 2 : 1)]);
        indices.push_back(base + part.indices[i + (mirrored ? 1 : 2)]);
    }
    RecomputeBounds();
    ++version;
    ++edits;
}

namespace primitives {
namespace {

// Collects one mesh. Triangle reads the positions and normals of its corners, so Vertex has to be
// called for them first; Done sets the name and bounds and comes last.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh->positions.push_back(p);
        mesh->normals.push_back(n);
        mesh->uvs.push_back(uv);
        return static_cast<uint32_t>(mesh->positions.size() - 1);
    }
    // Adds a triangle turned so that its winding agrees with its vertices' normals (the
    // outward side); degenerate ones are dropped.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh->positions;
        // Points to the side from which a, b, c run counter-clockwise, and its length is twice the
        // area, so it serves both the sliver test and the facing test.
        const Vec3 cross = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::length(cross) < 1e-9f) return;
        // The sum stands for the face's outward direction even where smooth shading gives the
        // three corners different normals.
        const Vec3 n = mesh->normals[a] + mesh->normals[b] + mesh->normals[c];
        if (glm::dot(cross, n) < 0) std::swap(b, c);
        mesh->indices.insert(mesh->indices.end(), {a, b, c});
    }
    // Corners go around the outline, and the cut runs from a to c. If two neighbouring corners
    // coincide, as at a sphere's pole, one half has no area and is dropped, leaving a single
    // triangle.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<Mesh> Done(const char* name) {
        mesh->name = name;
        mesh->RecomputeBounds();
        return mesh;
    }
};

// A flat cap of a round body.
void Disc(Builder& b, float y, float radius, int segments, bool up) {
    // The cap has vertices of its own, even where a wall ends on the same circle, because the
    // normals differ there and sharing them would round off the edge.
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    const uint32_t centre = b.Vertex({0, y, 0}, n, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int j = 0; j <= segments; ++j) {
        const float a = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float x = std::sin(a), z = std::cos(a);
        rim.push_back(b.Vertex({x * radius, y, z * radius}, n, {0.5f + x * 0.5f, 0.5f + z * 0.5f}));
    }
    for (int j = 0; j < segments; ++j) b.Triangle(centre, rim[static_cast<size_t>(j)], rim[static_cast<size_t>(j + 1)]);
}

// One circle of a round body made by turning a profile about the y axis.
struct Row {
    float y, radius;
    Vec2 normal;  // (radial, vertical) part of the normal
};

// Joins neighbouring rows with quads, giving a grid of rows.size() by segments + 1 vertices. At
// least two rows are needed, as v divides by rows.size() - 1.
void Lathe(Builder& b, const std::vector<Row>& rows, int segments) {
    std::vector<std::vector<uint32_t>> grid;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<uint32_t> ring;
        // The last vertex of a ring lies where the first does but has u = 1 instead of 0. Without
        // it the closing quad would run the whole texture backwards.
        for (int j = 0; j <= segments; ++j) {
            const float a = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float x = std::sin(a), z = std::cos(a);
            const Row& r = rows[i];
            Vec3 n(x * r.normal.x, r.normal.y, z * r.normal.x);
            n = glm::length(n) > 1e-8f ? glm::normalize(n) : Vec3(0, 1, 0);
            ring.push_back(b.Vertex({x * r.radius, r.y, z * r.radius}, n,
                                    {static_cast<float>(j) / static_cast<float>(segments),
                                     static_cast<float>(i) / static_cast<float>(rows.size() - 1)}));
        }
        grid.push_back(std::move(ring));
    }
    for (size_t i = 0; i + 1 < grid.size(); ++i)
        for (size_t j = 0; j < static_cast<size_t>(segments); ++j)
            b.Quad(grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]);
}

}  // namespace

// A unit cube about the origin. Each face has four vertices of its own, 24 in all, so that normals
// stay flat and uvs cover every face from 0 to 1.
std::shared_ptr<Mesh> Box() {
    Builder b;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            const Vec3 n = axes[axis] * sign;
            const Vec3 u = axes[(axis + 1) % 3] * sign;
            // With u and v built this way, u cross v is n again, so the corners a0 to a3 already
            // run counter-clockwise seen from outside.
            const Vec3 v = glm::cross(n, u);
            const Vec3 c = n * 0.5f;
            const uint32_t a0 = b.Vertex(c - u * 0.5f - v * 0.5f, n, {0, 0});
            const uint32_t a1 = b.Vertex(c + u * 0.5f - v * 0.5f, n, {1, 0});
            const uint32_t a2 = b.Vertex(c + u * 0.5f + v * 0.5f, n, {1, 1});
            const uint32_t a3 = b.Vertex(c - u * 0.5f + v * 0.5f, n, {0, 1});
            b.Quad(a0, a1, a2, a3);
        }
    return b.Done("box");
}

// A 10 by 10 square in the xz plane facing up, cut into n by n cells; zero or negative
// subdivisions count as 1.
std::shared_ptr<Mesh> Plane(int subdivisions) {
    Builder b;
    const int n = std::max(1, subdivisions);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(n), v = static_cast<float>(i) / static_cast<float>(n);
            b.Vertex({(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
        }
    // Vertices were added row by row, n + 1 to a row: for n = 2, at(1, 0) is 3 and the last, at(2,
    // 2), is 8.
    const auto at = [n](int i, int j) { return static_cast<uint32_t>(i * (n + 1) + j); };
    // This order runs from +x towards +z and would face down; Triangle turns it over because the
    // normals point up.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) b.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    return b.Done("plane");
}

// Radius 0.5, rows running from the top pole to the bottom. Fewer than 3 segments or 2 rings would
// enclose no volume, so both are raised to that.
std::shared_ptr<Mesh> Sphere(int segments, int rings) {
    Builder b;
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        const float t = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        // Exactly zero at the poles, so their fans do not leave slivers.
        const float s = i == 0 || i == rings ? 0.0f : std::sin(t);
        rows.push_back({0.5f * std::cos(t), 0.5f * s, {s, std::cos(t)}});
    }
    Lathe(b, rows, segments);
    return b.Done("sphere");
}

// Radius 0.5 and height 1. The wall's normals point straight out, and the discs close both ends
// with normals of their own.
std::shared_ptr<Mesh> Cylinder(int segments) {
    Builder b;
    segments = std::max(3, segments);
    Lathe(b, {{0.5f, 0.5f, {1, 0}}, {-0.5f, 0.5f, {1, 0}}}, segments);
    Disc(b, 0.5f, 0.5f, segments, true);
    Disc(b, -0.5f, 0.5f, segments, false);
    return b.Done("cylinder");
}

std::shared_ptr<Mesh> Cone(int segments) {
    Builder b;
    segments = std::max(3, segments);
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    const Vec2 n = glm::normalize(Vec2(1.0f, 0.5f));
    // Each side face gets its own apex vertex, since one shared tip could not have a normal for
    // every direction. It uses the angle halfway across the face: with 4 segments the first face
    // spans 0 to 90 degrees and its tip leans towards 45.
    for (int j = 0; j < segments; ++j) {
        const float a0 = 2 * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float a1 = 2 * math::kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        const float am = (a0 + a1) * 0.5f;
        const auto normalAt = [&](float a) { return Vec3(std::sin(a) * n.x, n.y, std::cos(a) * n.x); };
        const uint32_t apex = b.Vertex({0, 0.5f, 0}, normalAt(am), {0.5f, 1});
        const uint32_t p0 = b.Vertex({std::sin(a0) * 0.5f, -0.5f, std::cos(a0) * 0.5f}, normalAt(a0),
                                     {static_cast<float>(j) / static_cast<float>(segments), 0});
        const uint32_t p1 = b.Vertex({std::sin(a1) * 0.5f, -0.5f, std::cos(a1) * 0.5f}, normalAt(a1),
                                     {static_cast<float>(j + 1) / static_cast<float>(segments), 0});
        b.Triangle(apex, p0, p1);
    }
    Disc(b, -0.5f, 0.5f, segments, false);
    return b.Done("cone");
}

// Two half spheres of radius 0.5 centred at y = 0.5 and -0.5, so the whole is 2 high. Odd ring
// counts round down: 5 gives 2 steps per half.
std::shared_ptr<Mesh> Capsule(int segments, int rings) {
    Builder b;
    segments = std::max(3, segments);
    const int half = std::max(1, rings / 2);
    std::vector<Row> rows;
    for (int i = 0; i <= half; ++i) {
        const float t = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(half);
        rows.push_back({0.5f + 0.5f * std::cos(t), 0.5f * std::sin(t), {std::sin(t), std::cos(t)}});
    }
    // Starts on a second equator row at y = -0.5. The quads between it and the first half's last
    // row at y = 0.5 form the straight wall.
    for (int i = 0; i <= half; ++i) {
        const float t = 0.5f * math::kPi + 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(half);
        const float s = i == half ? 0.0f : std::sin(t);
        rows.push_back({-0.5f + 0.5f * std::cos(t), 0.5f * s, {s, std::cos(t)}});
    }
    Lathe(b, rows, segments);
    return b.Done("capsule");
}

// A flat ring in the xz plane facing up. Inner and outer vertices alternate, so step j has its
// inner one at 2j and its outer one at 2j + 1. With 3 segments there are 8 vertices, and the last
// quad uses 4, 5, 7, 6.
std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius, int segments) {
    Builder b;
    segments = std::max(3, segments);
    for (int j = 0; j <= segments; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(segments);
        const float a = 2 * math::kPi * t;
        const float x = std::sin(a), z = std::cos(a);
        b.Vertex({x * innerRadius, 0, z * innerRadius}, {0, 1, 0}, {t, 0});
        b.Vertex({x * outerRadius, 0, z * outerRadius}, {0, 1, 0}, {t, 1});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
        b.Quad(2 * j, 2 * j + 1, 2 * j + 3, 2 * j + 2);
    return b.Done("ring");
}

// No name is passed along; each mesh carries the one Done gave it.
void RegisterAll(Assets& assets) {
    for (const auto& m : {Box(), Plane(), Sphere(), Cylinder(), Cone(), Capsule(), Ring()})
        assets.Add(Mesh::kAssetKind, m);
}

}  // namespace primitives

namespace {

// A missing or null value gives the fallback, and a single number fills all three axes, so
// "scale": 2 means (2, 2, 2).
Vec3 ReadVec3(const nlohmann::json& j, const std::string& where, Vec3 fallback) {
    if (j.is_null()) return fallback;
    if (j.is_number()) return Vec3(j.get<float>());
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
        throw AssetError(where + ": expected [x, y, z], got " + j.dump());
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Color ReadColor(const nlohmann::json& j, const std::string& where) {
    if (j.is_null()) return {};
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw AssetError(where + ": expected [r, g, b] or [r, g, b, a], got " + j.dump());
    // Alpha stays 1 when just three numbers are given. Values are taken as they are, without
    // clamping.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw AssetError(where + ": expected numbers, got " + j.dump());
        c[i] = j[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

// Throws AssetError naming the file and the part on the faults it checks for. An empty "parts"
// array is accepted and gives a mesh with no vertices.
std::shared_ptr<Mesh> LoadMeshFile(Assets& assets, const std::string& path) {
    const nlohmann::json doc = jsontext::ParseFile(path);
    if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array())
        throw AssetError(path + ": a mesh file is an object with a \"parts\" array");
    auto mesh = std::make_shared<Mesh>();
    const auto& parts = doc["parts"];
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string where = path + ": parts[" + std::to_string(i) + "]";
        const auto& p = parts[i];
        if (!p.is_object()) throw AssetError(where + ": expected an object");
        // Unknown keys are refused, so a misspelt "positon" stops the load instead of leaving the
        // part at the origin.
        for (const auto& [key, value] : p.items())
            if (key != "mesh" && key != "position" && key != "eulerAngles" && key != "scale" && key != "color")
                throw AssetError(where + ": unknown key \"" + key + "\"");
        if (!p.contains("mesh") || !p["mesh"].is_string()) throw AssetError(where + ": \"mesh\" names a mesh");
        std::shared_ptr<Mesh> part;
        try {
            part = assets.Get<Mesh>(p["mesh"].get<std::string>());
        } catch (const AssetError& e) {
            // Puts the part's place in front of the message, which otherwise would not tell which
            // entry asked for the mesh.
            throw AssetError(where + ": " + e.what());
        }
        const Vec3 position = ReadVec3(p.value("position", nlohmann::json()), where + ".position", Vec3(0));
        const Vec3 euler = ReadVec3(p.value("eulerAngles", nlohmann::json()), where + ".eulerAngles", Vec3(0));
        const Vec3 scale = ReadVec3(p.value("scale", nlohmann::json()), where + ".scale", Vec3(1));
        const Color color = ReadColor(p.value("color", nlohmann::json()), where + ".color");
        // Read from right to left: scale, then turn, then move. With scale 2 and position x = 3, a
        // corner at x = 0.5 lands on 4; moving first would scale the offset too and give 7.
        const Mat4 m = glm::translate(Mat4(1), position) * glm::mat4_cast(math::FromEuler(euler)) *
                       glm::scale(Mat4(1), scale);
        mesh->Append(*part, m, color);
    }
    mesh->RecomputeBounds();
    return mesh;
}
