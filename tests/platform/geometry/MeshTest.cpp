/*
 * Checks that generated and merged meshes are sound: closed where they are solids, wound to agree
 * with their normals, and of the expected size and colour. Two helpers carry the geometric checks
 * and are shared by the tests of primitives, of merged parts and of the mesh files in the asset
 * directory. The fixture gives each test an empty temporary asset root with the geometry loaders
 * registered, so a test writes its mesh files first and then asks for them by name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Assets.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/Mesh.h"

namespace {

// Each undirected edge of a closed surface is used by exactly two triangles, once in each
// direction. Vertices are matched by position: hard edges split them.
bool IsClosed(const Mesh& m, std::string& why) {
    // Positions are scaled by 10000 and rounded to form the key, so 0.5 becomes 5000 and corners
    // that differ only by float noise share one id.
    std::map<std::tuple<long, long, long>, int> ids;
    const auto id = [&](uint32_t i) {
        const Vec3 p = m.positions[i] * 1e4f;
        auto key = std::make_tuple(std::lround(p.x), std::lround(p.y), std::lround(p.z));
        // The map's size before insertion serves as the next id; for a position already present,
        // emplace changes nothing and returns the id given earlier.
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::map<std::pair<int, int>, int> directed;
    // Writing the bound as t + 2 keeps an empty index list out of the loop, where size() - 2 would
    // wrap around as an unsigned value.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = id(m.indices[t + static_cast<size_t>(k)]),
                      b = id(m.indices[t + static_cast<size_t>((k + 1) % 3)]);
            ++directed[{a, b}];
        }
    for (const auto& [edge, n] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        // A missing reverse edge means a hole or a neighbour wound the other way, and a count
        // above one means that triangles overlap or that more than two meet at the edge.
        if (n != 1 || back == directed.end() || back->second != 1) {
            why = "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " +
                  std::to_string(n) + " times, backwards " + std::to_string(back == directed.end() ? 0 : back->second);
            return false;
        }
    }
    return true;
}

// Every triangle winds counter-clockwise about the outward side its normals name, and the
// normals are unit length.
void ExpectNormalsAgree(const Mesh& m) {
    // A failed ASSERT returns from this helper only; the calling test carries on with its next
    // check.
    ASSERT_EQ(m.normals.size(), m.positions.size());
    for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // Summing the corner normals gives one outward side even on smooth surfaces, where the
        // corners differ. Only the sign of the dot product counts, and a triangle without area
        // gives 0 and so fails.
        const Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        ASSERT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3 << " of " << m.name;
    }
}

// Owns a temporary asset root and the Assets that reads from it. The process id in the directory
// name keeps test processes running side by side from sharing files.
class MeshAssets : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("bd_geometry_assets_" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind, so each test
        // starts without mesh files.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "meshes");
        assets = std::make_unique<Assets>(root.string());
        RegisterGeometryAssets(*assets);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a load can follow. The directory must already exist, since opening a file does not
    // create one.
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }
    std::filesystem::path root;
    std::unique_ptr<Assets> assets;
};

}  // namespace

TEST(Primitives, SolidsAreClosedWithOutwardNormalsAndFitTheirSize) {
    struct Case {
        std::shared_ptr<Mesh> mesh;
        Vec3 size;
    };
    for (const Case& c : {Case{primitives::Box(), {1, 1, 1}}, Case{primitives::Sphere(), {1, 1, 1}},
                          Case{primitives::Cylinder(), {1, 1, 1}}, Case{primitives::Cone(), {1, 1, 1}},
                          Case{primitives::Capsule(), {1, 2, 1}}, Case{primitives::Sphere(5, 3), {0, 0, 0}}}) {
        SCOPED_TRACE(c.mesh->name);
        std::string why;
        EXPECT_TRUE(IsClosed(*c.mesh, why)) << why;
        ExpectNormalsAgree(*c.mesh);
        EXPECT_EQ(c.mesh->uvs.size(), c.mesh->positions.size());
        if (c.size == Vec3(0)) continue;  // too coarse to reach its full width
        const Vec3 extent = c.mesh->boundsMax - c.mesh->boundsMin;
        EXPECT_NEAR(extent.x, c.size.x, 1e-3f);
        EXPECT_NEAR(extent.y, c.size.y, 1e-3f);
        // The midpoint of the bounds must lie at the origin, so a solid of the right size that is
        // off centre still fails.
        EXPECT_NEAR(glm::length((c.mesh->boundsMax + c.mesh->boundsMin) * 0.5f), 0.0f, 1e-3f);
    }
}

TEST(Primitives, FlatOnesFaceUp) {
    for (const auto& m : {primitives::Plane(3), primitives::Ring()}) {
        SCOPED_TRACE(m->name);
        ExpectNormalsAgree(*m);
        for (const Vec3& n : m->normals) EXPECT_EQ(n, Vec3(0, 1, 0));
        EXPECT_FLOAT_EQ(m->boundsMax.y - m->boundsMin.y, 0.0f);
    }
    // Three cells a side make 9 squares of two triangles each, hence 18.
    EXPECT_EQ(primitives::Plane(3)->triangleCount(), 18u);
}

TEST(Primitives, AppendMovesTintsAndKeepsMirroredPartsFacingOut) {
    Mesh merged;
    // Raised by 2, the box spans y from 1.5 to 2.5 while the cone ends at 0.5. The parts share no
    // edge, so the merged mesh can still pass as closed, and its top is the 2.5 checked below.
    merged.Append(*primitives::Box(), glm::translate(Mat4(1), Vec3(0, 2, 0)), {1, 0, 0, 1});
    // A mirroring scale would turn the triangles inside out without the winding swap.
    merged.Append(*primitives::Cone(), glm::scale(Mat4(1), Vec3(-1, 1, 1)), {0, 0, 1, 1});
    ExpectNormalsAgree(merged);
    std::string why;
    EXPECT_TRUE(IsClosed(merged, why)) << why;
    ASSERT_EQ(merged.colors.size(), merged.positions.size());
    // Parts are appended in order, so the first vertex carries the box's tint and the last one the
    // cone's.
    EXPECT_EQ(merged.colors.front(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(merged.colors.back(), (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(merged.boundsMax.y, 2.5f);
}

TEST_F(MeshAssets, PrimitivesAreRegistered) {
    for (const char* name : {"box", "plane", "sphere", "cylinder", "cone", "capsule", "ring"})
        EXPECT_TRUE(assets->Exists(Mesh::kAssetKind, name)) << name;
}

TEST_F(MeshAssets, MergedMeshFileCombinesColouredParts) {
    // The trunk spans y from 0 to 1, and the cone, 1.5 high about 1.75, spans 1 to 2.5, which
    // gives the bounds checked below. The text also covers a scale given as one number or three,
    // and a colour with or without alpha.
    Write("meshes/tree.json", R"({"parts": [
        {"mesh": "cylinder", "position": [0, 0.5, 0], "scale": [0.3, 1, 0.3], "color": [0.5, 0.3, 0.1]},
        {"mesh": "cone", "position": [0, 1.75, 0], "scale": 1.5, "color": [0.2, 0.6, 0.2, 1]}]})");
    // The parts of a merged mesh may name another merged mesh, so loading the grove has to resolve
    // the tree first.
    Write("meshes/grove.json", R"({"parts": [{"mesh": "tree", "position": [-1, 0, 0]},
        {"mesh": "tree", "position": [1, 0, 0], "eulerAngles": [0, 90, 0]}]})");
    auto tree = assets->Get<Mesh>("tree");
    const size_t cyl = primitives::Cylinder()->vertexCount(), cone = primitives::Cone()->vertexCount();
    ASSERT_EQ(tree->vertexCount(), cyl + cone);
    EXPECT_NEAR(tree->colors[0].r, 0.5f, 1e-6f);
    // The cone's vertices follow the cylinder's, so index cyl is the cone's first.
    EXPECT_NEAR(tree->colors[cyl].g, 0.6f, 1e-6f);
    EXPECT_NEAR(tree->boundsMax.y, 2.5f, 1e-4f);
    EXPECT_NEAR(tree->boundsMin.y, 0.0f, 1e-4f);
    auto grove = assets->Get<Mesh>("grove");
    EXPECT_EQ(grove->vertexCount(), 2 * tree->vertexCount());
    // The left tree stands at x = -1 and its cone is 1.5 wide, so the edge lies at -1 - 0.75 =
    // -1.75.
    EXPECT_NEAR(grove->boundsMin.x, -1.75f, 1e-3f);
    ExpectNormalsAgree(*grove);
}

TEST_F(MeshAssets, BadMeshFilesNameTheirFault) {
    struct Case {
        std::string file, text, asset, kind, expected;
    };
    // Each row breaks one rule: an unknown mesh, a position with two numbers, a misspelt key, a
    // mesh that contains itself, and text that is not complete JSON. The self-reference must end
    // in an error and not in endless recursion.
    const std::vector<Case> cases = {
        {"meshes/a.json", "{\"parts\": [{\"mesh\": \"nope\"}]}", "a", "mesh", "parts[0]"},
        {"meshes/b.json", "{\"parts\": [{\"mesh\": \"box\", \"position\": [1, 2]}]}", "b", "mesh", "position"},
        {"meshes/c.json", "{\"parts\": [{\"mesh\": \"box\", \"colour\": [1, 2, 3]}]}", "c", "mesh", "unknown key"},
        {"meshes/d.json", "{\"parts\": [{\"mesh\": \"d\"}]}", "d", "mesh", "itself"},
        {"meshes/e.json", "[1, 2", "e", "mesh", "e.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        try {
            assets->Load(c.kind, c.asset);
            // ADD_FAILURE records the failure without returning, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(ShippedMeshes, EveryMeshFileLoadsAndFacesOut) {
    Assets assets(BD_ASSET_DIR);
    RegisterGeometryAssets(assets);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(BD_ASSET_DIR) + "/meshes")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::shared_ptr<Mesh> m;
        // This has to be an ASSERT, since m stays null when the load throws and is dereferenced
        // right after.
        ASSERT_NO_THROW(m = assets.Get<Mesh>(name));
        EXPECT_GT(m->triangleCount(), 0u);
        EXPECT_EQ(m->colors.size(), m->positions.size());
        ExpectNormalsAgree(*m);
    }
    // Without this count, a directory holding no mesh files would let the test pass without
    // checking anything.
    EXPECT_GT(files, 0);
}
