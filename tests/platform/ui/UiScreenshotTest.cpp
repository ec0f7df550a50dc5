#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/shell/RenderSurface.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/NeedsGl.h"
#include "tests/support/TempPath.h"

namespace {

// Pixels of a rendered frame, RGBA8, top row first.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    // Colour at (x, y) in pixels from the bottom-left, as the interface measures.
    const uint8_t* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    bool is(int x, int y, int r, int g, int b, int tolerance = 3) const {
        const uint8_t* p = at(x, y);
        return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
    }
    int CountDifferent(int x0, int y0, int x1, int y1, int r, int g, int b) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += !is(x, y, r, g, b, 8);
        return n;
    }
};

// A scene with a camera over a plain background (20, 40, 60) and an overlay canvas.
class ShotScene : public UiTestScene {
public:
    ShotScene() : UiTestScene(320, 240) {
        SceneObject& cam = world.Create("Camera");
        cam.Add<Camera>().background = {20 / 255.0f, 40 / 255.0f, 60 / 255.0f, 1};
    }
    // Renders two frames; empty when no GL context can be had here.
    Frame Shoot(const std::string& name, std::string& error) {
        const std::string path = TempPath("ui_" + name + ".png").string();
        Frame f;
        HoldGraphicsForTheRun();
        if (!RenderScreenshot(world.engine(), 320, 240, 2, TestWorld::kFrame, path, error)) return f;
        auto t = LoadTextureFile(path);
        f.width = t->width;
        f.height = t->height;
        f.pixels = std::move(t->pixels);
        return f;
    }
};

#define SHOOT_OR_SKIP(frame, scene, name)                 \
    std::string frame##Error;                             \
    const Frame frame = (scene).Shoot(name, frame##Error); \
    GL_OR_SKIP(frame.pixels.empty(), "no GL context: " << frame##Error)

TEST(UiScreenshot, LabelLeavesItsGlyphsInsideItsRectangle) {
    ShotScene s;
    Text& label = s.Element("Count", nullptr, {200, 60}, {0, 0}).object().Add<Text>();  // 60..260 x 90..150
    label.text = "07/40";
    label.fontSize = 40;
    label.color = {1, 1, 1, 1};
    label.alignment = Text::Align::MiddleCenter;
    SHOOT_OR_SKIP(f, s, "label");
    EXPECT_GT(f.CountDifferent(60, 90, 260, 150, 20, 40, 60), 300);  // ink inside
    EXPECT_EQ(f.CountDifferent(0, 0, 320, 88, 20, 40, 60), 0);       // none below
    EXPECT_EQ(f.CountDifferent(0, 152, 320, 240, 20, 40, 60), 0);    // none above
    EXPECT_EQ(f.CountDifferent(0, 88, 58, 152, 20, 40, 60), 0);      // none to the left
    EXPECT_EQ(f.CountDifferent(262, 88, 320, 152, 20, 40, 60), 0);   // none to the right
}

TEST(UiScreenshot, HalfFilledImageCoversHalfItsRectangle) {
    ShotScene s;
    Image& bar = s.Element("Bar", nullptr, {200, 40}).object().Add<Image>();  // 60..260 x 100..140
    bar.color = {1, 0, 0, 1};
    bar.fillMethod = Image::FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    SHOOT_OR_SKIP(f, s, "half_fill");
    EXPECT_TRUE(f.is(61, 101, 255, 0, 0));
    EXPECT_TRUE(f.is(158, 138, 255, 0, 0));
    EXPECT_TRUE(f.is(162, 120, 20, 40, 60));
    EXPECT_TRUE(f.is(258, 120, 20, 40, 60));
    EXPECT_EQ(f.CountDifferent(60, 100, 160, 140, 255, 0, 0), 0);
    EXPECT_EQ(f.CountDifferent(160, 100, 260, 140, 20, 40, 60), 0);
}

TEST(UiScreenshot, CanvasGroupAtZeroAlphaLeavesTheBackground) {
    ShotScene s;
    RectTransform& panel = s.Element("Panel", nullptr, {300, 200});
    panel.object().Add<Image>().color = {1, 1, 1, 1};
    CanvasGroup& group = panel.object().Add<CanvasGroup>();
    Text& label = s.Element("Title", &panel.transform(), {300, 60}).object().Add<Text>();
    label.text = "MAX";
    label.fontSize = 48;
    group.alpha = 0;
    SHOOT_OR_SKIP(f, s, "group_alpha0");
    EXPECT_EQ(f.CountDifferent(0, 0, 320, 240, 20, 40, 60), 0);

    group.alpha = 0.5f;  // and half alpha blends half way
    SHOOT_OR_SKIP(half, s, "group_alpha_half");
    EXPECT_TRUE(half.is(20, 30, (255 + 20) / 2, (255 + 40) / 2, (255 + 60) / 2, 4));
}

TEST(UiScreenshot, WorldCanvasBarShowsOverTheScene) {
    ShotScene s;
    Transform& cam = s.world.scene().Find("Camera")->transform();
    cam.SetPosition({0, 0, -5});
    cam.LookAt(Vec3(0, 0, 0));
    SceneObject& bar = s.world.Create("HpBar");
    Canvas& c = bar.Add<Canvas>();
    c.renderMode = Canvas::RenderMode::World;
    c.referenceWidth = 200;
    c.referenceHeight = 50;
    c.unitsPerPixel = 0.01f;
    bar.Add<Image>().color = {0, 1, 0, 1};
    SHOOT_OR_SKIP(f, s, "world_bar");
    EXPECT_TRUE(f.is(160, 120, 0, 255, 0));       // centred in front of the camera
    EXPECT_TRUE(f.is(160, 200, 20, 40, 60));      // a thin bar: background above it
    EXPECT_TRUE(f.is(5, 120, 20, 40, 60));        // and beside it
}

// A mark on the ground that tests depth hides where a nearer mesh stands in front of it; an
// ordinary world canvas (a hit-point bar) stays over everything.
TEST(UiScreenshot, ADepthTestedWorldCanvasHidesBehindANearerMesh) {
    for (bool tested : {false, true}) {
        SCOPED_TRACE(tested);
        ShotScene s;
        Transform& cam = s.world.scene().Find("Camera")->transform();
        cam.SetPosition({0, 0, -5});
        cam.LookAt(Vec3(0, 0, 0));
        SceneObject& mark = s.world.Create("Mark");
        Canvas& c = mark.Add<Canvas>();
        c.renderMode = Canvas::RenderMode::World;
        c.referenceWidth = 200;
        c.referenceHeight = 50;
        c.unitsPerPixel = 0.01f;
        c.depthTest = tested;
        mark.Add<Image>().color = {0, 1, 0, 1};
        MeshRenderer& box = s.world.Create("Box").Add<MeshRenderer>();
        box.mesh = AssetRef<Mesh>(s.world.engine().assets().Get<Mesh>("box"));
        auto red = std::make_shared<Material>();
        red->shader = "unlit";
        red->color = {1, 0, 0, 1};
        box.SetSharedMaterial(AssetRef<Material>(red));
        box.transform().SetPosition({0, 0, -2});
        box.transform().SetLocalScale(Vec3(0.3f));
        SHOOT_OR_SKIP(f, s, tested ? "mark_tested" : "mark_over");
        EXPECT_TRUE(tested ? f.is(160, 120, 255, 0, 0) : f.is(160, 120, 0, 255, 0));
        EXPECT_TRUE(f.is(130, 120, 0, 255, 0));  // beside the box the mark shows either way
    }
}

TEST(UiScreenshot, EachImageOfAManyTextureBatchShowsItsOwnSprite) {
    ShotScene s;
    // Nine sprites: more than one batch holds, and neighbours in one batch differ.
    std::vector<Color> colors;
    for (int i = 0; i < 9; ++i) {
        const Color c{(i % 3) / 2.0f, (i / 3) / 2.0f, i == 4 ? 1.0f : 0.0f, 1};
        colors.push_back(c);
        Image& im = s.Element("Icon" + std::to_string(i), nullptr, {30, 30},
                              {static_cast<float>(i) * 34 - 136, 0}).object().Add<Image>();
        im.sprite = AssetRef<Texture>(textures::Solid(c, "solid" + std::to_string(i)));
    }
    SHOOT_OR_SKIP(f, s, "many_textures");
    for (int i = 0; i < 9; ++i) {
        const Color& c = colors[static_cast<size_t>(i)];
        EXPECT_TRUE(f.is(160 + i * 34 - 136, 120, static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                         static_cast<int>(c.b * 255 + 0.5f)))
            << "image " << i;
    }
}

}  // namespace
