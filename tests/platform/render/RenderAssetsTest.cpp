/*
 * Checks loading of materials, textures and shaders from files, and the textures that are built
 * in. The fixture gives each test an empty asset folder and an Assets object with the render kinds
 * registered. Tests write small files into it, load them by kind and name, and look at the result
 * or at the text of the AssetError.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Assets.h"
#include "platform/render/Material.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Texture.h"

namespace {

// The process id in the folder name keeps test processes that run side by side out of each other's
// files.
class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("bd_render_assets_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        // Writing a file does not create its folder, so Write needs these to exist.
        for (const char* d : {"materials", "textures", "shaders"}) std::filesystem::create_directories(root / d);
        assets = std::make_unique<Assets>(root.string());
        RegisterRenderAssets(*assets);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before a test loads it.
    void Write(const std::string& file, const std::string& text) { std::ofstream(root / file) << text; }
    std::filesystem::path root;
    std::unique_ptr<Assets> assets;
};

}  // namespace

TEST_F(RenderAssets, BuiltInTexturesAreRegistered) {
    for (const char* name : {"white", "checker", "limit", "water"}) {
        auto t = assets->Get<Texture>(name);
        // Four bytes per pixel, one for each of red, green, blue and alpha.
        EXPECT_EQ(t->pixels.size(), static_cast<size_t>(t->width * t->height * 4)) << name;
    }
}

TEST_F(RenderAssets, BadMaterialTextureAndShaderFilesNameTheirFault) {
    struct Case {
        std::string file, text, asset, kind, expected;
    };
    // Each row uses a file name of its own, so no row can be affected by an asset of an earlier
    // one. The expected text is only a part of the message: a field, a file or the broken rule.
    const std::vector<Case> cases = {
        {"materials/f.json", "{\"shader\": \"glow\"}", "f", "material", "unknown shader"},
        {"materials/g.json", "{\"mainTexture\": \"../secret\"}", "g", "material", "not a plain name"},
        {"materials/h.json", "{\"floats\": {\"_Arc2\": \"x\"}}", "h", "material", "_Arc2"},
        {"materials/i.json", "{\"color\": [1, 0]}", "i", "material", "color"},
        {"textures/j.png", "not a png", "j", "texture", "j.png"},
        {"shaders/k.json", R"({"vertex": ["k.vert"], "fragment": ["k.frag"]})", "k", "shader",
         "k.frag: cannot be read"},
        {"shaders/l.json", R"({"vertex": ["../l.vert"]})", "l", "shader", "not a plain file name"},
        {"shaders/m.json", R"({"properties": {"_Arc2": 1}})", "m", "shader", "needs \"vertex\" and \"fragment\""},
        {"shaders/n.json", R"({"castsShadows": "no"})", "n", "shader", "castsShadows"},
        {"materials/o.json", R"({"queue": "late"})", "o", "material", "queue"},
        {"materials/p.json", R"({"castShadows": 1})", "p", "material", "castShadows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        try {
            assets->Load(c.kind, c.asset);
            // Records the failure without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST_F(RenderAssets, MaterialFileAndInstances) {
    // The material names this shader, and a material with an unknown shader does not load, so the
    // shader and both of its sources are written first.
    Write("shaders/water.json", R"({"vertex": ["w.vert"], "fragment": ["w.frag"]})");
    Write("shaders/w.vert", "#version 300 es\nvoid main() {}\n");
    Write("shaders/w.frag", "#version 300 es\nvoid main() {}\n");
    Write("materials/ground.json", R"({"shader": "water", "color": [0.2, 0.4, 0.8, 0.5], "mainTexture": "checker",
        "textureScale": [4, 4], "floats": {"_Arc2": 90}})");
    auto shared = assets->Get<Material>("ground");
    EXPECT_EQ(shared->shader, "water");
    EXPECT_FLOAT_EQ(shared->color.a, 0.5f);
    EXPECT_EQ(shared->GetTexture("_MainTex").get(), assets->Get<Texture>("checker").get());
    EXPECT_FLOAT_EQ(shared->GetFloat("_Arc2"), 90);
    // A float the material does not have yields the caller's fallback.
    EXPECT_FLOAT_EQ(shared->GetFloat("_Missing", 7), 7);
    EXPECT_EQ(shared->textureScale, Vec2(4, 4));

    // The clone is changed first and the shared material read afterwards, which would show any
    // state the two still had in common.
    auto instance = shared->Clone();
    instance->SetTextureOffset("_MainTex", {5, 0.5f});
    instance->SetTexture("_MainTex", AssetRef<Texture>(assets->Get<Texture>("limit")));
    EXPECT_EQ(shared->textureOffset, Vec2(0, 0)) << "an instance leaves the shared material alone";
    EXPECT_EQ(shared->mainTexture.get(), assets->Get<Texture>("checker").get());
    EXPECT_EQ(instance->textureOffset, Vec2(5, 0.5f));
}
