/*
 * Draws small scenes with a real GL context and checks the pixels, the draw counts, the log or the
 * profiler. Most tests build a RenderWorld, take a Capture through a PNG and find the pixel of a
 * world point with PixelOf. Tests that need several frames or the statistics open a RenderSurface,
 * then step the world and draw it in turn. Without a GL context they are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/base/Profiler.h"
#include "platform/render/internal/Shader.h"
#include "tests/platform/render/RenderTestScene.h"

namespace {

// Image pixel of a world point as `camera` sees it (image rows run top down).
std::pair<int, int> PixelOf(const Camera& camera, const Vec3& world, const Capture& img) {
    // Screen y grows upwards while image rows grow downwards, hence the flip: in an image 240
    // high, screen y 0 is row 239 and screen y 239 is row 0.
    const Vec3 s = camera.WorldToScreenPoint(world, Screen{img.width, img.height});
    return {static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y)};
}

}  // namespace

TEST(Screenshot, UnlitBoxShowsItsColourAtTheCentre) {
    RenderWorld w;
    w.AddCamera({0, 0, -5}, {0, 0, 0});
    w.AddShape("box", {0, 0, 0}, "unlit", {0.8f, 0.2f, 0.1f, 1});
    SCREENSHOT_OR_SKIP(img, w, "unlit_box");
    const unsigned char* c = img.at(img.width / 2, img.height / 2);
    // An unlit colour reaches the image unchanged: 0.8, 0.2 and 0.1 times 255 are 204, 51 and
    // 25.5. The background's 0.1 gives the same 26 at the corner.
    EXPECT_NEAR(c[0], 204, 2);
    EXPECT_NEAR(c[1], 51, 2);
    EXPECT_NEAR(c[2], 26, 2);
    const unsigned char* corner = img.at(2, 2);  // the camera's background
    EXPECT_NEAR(corner[0], 26, 2);
    EXPECT_NEAR(corner[2], 26, 2);
}

TEST(Screenshot, LitBoxIsBrighterOnItsSunnyFace) {
    RenderWorld w;
    Camera& cam = w.AddCamera({-3, 2.5f, -4}, {0, 0, 0});
    w.AddLight({1, -0.5f, 0});  // the -x face looks into the sun, the -z face is edge-on
    w.AddShape("box", {0, 0, 0}, "lit", {0.8f, 0.8f, 0.8f, 1});
    SCREENSHOT_OR_SKIP(img, w, "lit_box");
    // The unit box is centred on the origin, so these are the centres of its -x and -z faces, both
    // turned to the camera.
    const auto [sx, sy] = PixelOf(cam, {-0.5f, 0, 0}, img);
    const auto [dx, dy] = PixelOf(cam, {0, 0, -0.5f}, img);
    const float sunny = img.brightness(sx, sy), dark = img.brightness(dx, dy);
    EXPECT_GT(sunny, dark + 0.2f) << "sunny " << sunny << " dark " << dark;
    EXPECT_GT(dark, 0.25f) << "ambient light keeps the far side readable";
}

TEST(Screenshot, BoxCastsAShadowOnTheGround) {
    RenderWorld w;
    Camera& cam = w.AddCamera({0, 10, -6}, {0, 0, 0});
    // At this slope a point lands as far along x as it is high. The box is 2 high and ends at x
    // 0.5, so its shadow ends at x 2.5: 1.5 lies inside it and 3.5 outside.
    w.AddLight({1, -1, 0});  // the shadow falls towards +x
    w.AddShape("plane", {0, 0, 0}, "lit", {0.8f, 0.8f, 0.8f, 1}, Vec3(2, 1, 2));
    w.AddShape("box", {0, 1, 0}, "lit", {0.8f, 0.2f, 0.2f, 1}, Vec3(1, 2, 1));
    SCREENSHOT_OR_SKIP(img, w, "shadow");
    const auto [shx, shy] = PixelOf(cam, {1.5f, 0, 0}, img);  // behind the box, seen from the sun
    const auto [opx, opy] = PixelOf(cam, {1.5f, 0, -2}, img);  // open ground nearby
    const auto [fx, fy] = PixelOf(cam, {3.5f, 0, 0}, img);     // beyond the shadow's end
    EXPECT_LT(img.brightness(shx, shy) + 0.15f, img.brightness(opx, opy));
    EXPECT_NEAR(img.brightness(fx, fy), img.brightness(opx, opy), 0.03f);
}

TEST(Screenshot, RingAtHalfArcCoversHalfTheRing) {
    // Draws the ring in a fresh world and returns the count of bright pixels, then how many of
    // them lie right of the middle. A failed capture has no size, so both counts are 0.
    const auto ringPixels = [](float arc, Capture& out, std::string& error, const std::string& mesh = "ring") {
        RenderWorld w;
        // The tiny z offset keeps the view direction from being exactly vertical, where "up" in
        // the image would be undefined.
        w.AddCamera({0, 5, 0}, {0, 0, 0.001f});  // straight down, +z up the image
        const Vec3 scale(mesh == "ring" ? 4.0f : 0.4f);  // both 4 wide
        w.AddShape(mesh, {0, 0, 0}, "ring", {1, 1, 1, 1}, scale).material()->SetFloat("_Arc2", arc);
        out = Screenshot(w, "ring_" + std::to_string(static_cast<int>(arc)), error, 200, 200);
        int lit = 0, right = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x)
                if (!out.pixels.empty() && out.brightness(x, y) > 0.5f) {
                    ++lit;
                    if (x > out.width / 2) ++right;
                }
        return std::pair{lit, right};
    };
    std::string error;
    Capture full, half;
    const auto [fullLit, fullRight] = ringPixels(360, full, error);
    GL_OR_SKIP(full.pixels.empty(), "no GL context: " << error)
    const auto [halfLit, halfRight] = ringPixels(180, half, error);
    // Reuses the image of the half ring, whose counts are already taken.
    const auto [noneLit, noneRight] = ringPixels(0, half, error);
    ASSERT_GT(fullLit, 1000);
    EXPECT_NEAR(static_cast<float>(halfLit) / static_cast<float>(fullLit), 0.5f, 0.05f);
    // The arc runs clockwise from the top: at 180 degrees it is the right half (+x).
    EXPECT_GT(halfRight, halfLit * 9 / 10);
    EXPECT_EQ(noneLit, 0);
    // Past a full turn the ring stays full.
    Capture over;
    // One and a half turns: wrapping round would show 180 degrees, half the pixels, instead of a
    // full ring.
    EXPECT_EQ(ringPixels(540, over, error).first, fullLit);
    // On a plane the ring spans the plane's width just the same.
    EXPECT_NEAR(ringPixels(360, over, error, "plane").first, fullLit, fullLit / 50);
    (void)fullRight;
    (void)noneRight;
}

// Counts what a frame costs. The meshes that share a material go out in one draw even though boxes
// and spheres differ, and the objects outside the view or disabled add nothing to the figures.
TEST(Screenshot, MeshesOfOneMaterialGoOutAsOneDraw) {
    RenderWorld w;
    w.AddCamera({0, 20, -0.01f}, {0, 0, 0});
    auto shared = std::make_shared<Material>();
    shared->color = {0.9f, 0.5f, 0.2f, 1};
    const auto place = [&](const std::string& mesh, const Vec3& at) {
        MeshRenderer& r = w.Create(mesh).Add<MeshRenderer>();
        r.mesh = AssetRef<Mesh>(w.engine().assets().Get<Mesh>(mesh));
        r.SetSharedMaterial(AssetRef<Material>(shared));
        r.castShadows = false;
        r.transform().SetPosition(at);
        return &r;
    };
    for (int i = 0; i < 100; ++i) place("box", {static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) - 4.5f});
    for (int i = 0; i < 10; ++i) place("sphere", {static_cast<float>(i) - 4.5f, 1, 0});
    place("box", {500, 0, 0});                              // far outside the view
    MeshRenderer* own = place("box", {0, 2, 0});
    // Asking for material() gives this renderer a private copy, so the colour change leaves the
    // shared material as it was.
    own->material()->color = {0, 1, 0, 1};                  // its own instance: a batch of its own
    place("box", {0, 3, 0})->SetEnabled(false);             // disabled: not drawn

    std::string error;
    HoldGraphicsForTheRun();
    auto surface = RenderSurface::Open(160, 120, error);
    GL_OR_SKIP(!surface, "no GL context: " << error)
    w.Step();
    surface->Draw(w.engine());
    const RenderStats& s = surface->stats();
    EXPECT_EQ(s.drawCalls, 2) << "boxes and spheres together, then the green box";
    EXPECT_EQ(s.shadowDrawCalls, 0);
    // 100 boxes, 10 spheres and the green box. In the triangle count, 101 boxes have 12 triangles
    // each.
    EXPECT_EQ(s.objectsDrawn, 111);
    EXPECT_EQ(s.triangles, 101 * 12 + 10 * static_cast<int64_t>(primitives::Sphere()->triangleCount()));
}

TEST(Screenshot, UnwritablePathIsReportedNotSwallowed) {
    RenderWorld w;
    w.AddCamera({0, 0, -5}, {0, 0, 0});
    std::string error;
    HoldGraphicsForTheRun();
    // Opening a small surface first tells a machine without GL from a real failure, so the errors
    // below can only come from the path and the size.
    GL_OR_SKIP(!RenderSurface::Open(8, 8, error), "no GL context: " << error)
    EXPECT_FALSE(RenderScreenshot(w.engine(), 64, 64, 1, TestWorld::kFrame, "/nonexistent-folder/shot.png", error));
    EXPECT_NE(error.find("/nonexistent-folder/shot.png"), std::string::npos) << error;
    EXPECT_FALSE(RenderScreenshot(w.engine(), 0, 64, 1, TestWorld::kFrame, "/tmp/x.png", error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST(Screenshot, AShaderThatCannotBeBuiltIsReportedOnceByFileAndTheRestStillDraws) {
    RenderWorld w;
    Camera& cam = w.AddCamera({0, 0, -5}, {0, 0, 0});
    // A copy of the working shader with only its last fragment piece replaced. It is registered
    // under its own name, so the "unlit" box in the middle still builds.
    auto broken = std::make_shared<Shader>(*w.engine().assets().Get<Shader>("unlit"));
    broken->name = "broken";
    broken->fragment.back() = {"shaders/broken.frag", "void main() { fragColor = nothing; }\n"};
    w.engine().assets().Add(Shader::kAssetKind, broken);
    w.AddShape("box", {-1.2f, 0, 0}, "broken", {1, 0, 0, 1}, Vec3(0.8f));
    w.AddShape("box", {0, 0, 0}, "unlit", {0, 1, 0, 1}, Vec3(0.8f));
    w.AddShape("box", {1.2f, 0, 0}, "nowhere", {0, 0, 1, 1}, Vec3(0.8f));
    // Has to exist before the drawing starts, since the reports are made while the frames are
    // drawn.
    logging::Capture log;
    SCREENSHOT_OR_SKIP(img, w, "broken_shader", 160, 120, 3);
    int broke = 0, missing = 0;
    for (const logging::Line& l : log.lines()) {
        // Adds 1 for a line that holds both the file's name and the failure, so a report repeated
        // in each of the three frames would give 3.
        broke += l.text.find("1: shaders/broken.frag") != std::string::npos && l.text.find("compile failed") != std::string::npos;
        missing += l.text.find("shaders/nowhere.json") != std::string::npos;
    }
    EXPECT_EQ(broke, 1) << "the fragment file is named, and only once over three frames";
    EXPECT_EQ(missing, 1);
    // The boxes are scaled to 0.8, so z -0.4 is the face towards the camera.
    const auto [gx, gy] = PixelOf(cam, {0, 0, -0.4f}, img);
    EXPECT_GT(img.at(gx, gy)[1], 240);
    for (float x : {-1.2f, 1.2f}) {
        const auto [px, py] = PixelOf(cam, {x, 0, -0.4f}, img);
        // The red channel is enough: the left box would show 255 there and the right one 0, while
        // the background is 0.1 times 255, about 26.
        EXPECT_NEAR(img.at(px, py)[0], 26, 2) << "background where a box has no shader, x = " << x;
    }
}

TEST(Screenshot, AMeshThatChangesIsDrawnAsItIsNow) {
    RenderWorld w;
    Camera& cam = w.AddCamera({0, 0, -6}, {0, 0, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->Append(*primitives::Box(), Mat4(1));
    MeshRenderer& r = w.AddShape("box", {0, 0, 0}, "unlit", {1, 1, 0, 1});
    // Replaces the built-in box with a mesh of the test's own, so the edits below do not touch the
    // shared asset.
    r.mesh = AssetRef<Mesh>(mesh);
    w.AddShape("sphere", {0, -1.5f, 0}, "unlit", {0, 1, 1, 1}, Vec3(0.5f));  // a second mesh after it in the pool
    std::string error;
    HoldGraphicsForTheRun();
    auto surface = RenderSurface::Open(160, 120, error);
    GL_OR_SKIP(!surface, "no GL context: " << error)
    const auto shows = [&](const Vec3& at) {
        const Vec3 s = cam.WorldToScreenPoint(at, Screen{160, 120});
        const std::vector<uint8_t> px = surface->ReadPixels();
        const uint8_t* p = &px[(static_cast<size_t>(119 - static_cast<int>(s.y)) * 160 + static_cast<size_t>(s.x)) * 4];
        return p[0] > 200 && p[1] > 200 && p[2] < 50;
    };
    const Vec3 left(-1.5f, 0.2f, -0.5f);  // where the box goes
    // Each round draws first and edits afterwards, so an edit shows in the next round. Round 0
    // sees the box in the middle, round 1 sees it moved to the left, and round 2 checks that it is
    // still right after the many edits.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        w.Step();
        surface->Draw(w.engine());
        EXPECT_EQ(shows({0, 0.2f, -0.5f}), round == 0);
        EXPECT_EQ(shows(left), round > 0);
        if (round == 0) {
            mesh->positions.clear();
            mesh->normals.clear();
            mesh->uvs.clear();
            mesh->indices.clear();
            mesh->Append(*primitives::Box(), glm::translate(Mat4(1), Vec3(-1.5f, 0, 0)));  // moves and bumps the version
        }
        if (round == 1) {
            // Many edits in a row leave dead copies behind until the pool starts over.
            for (int k = 0; k < 20; ++k) {
                // The version alone marks the mesh as changed; its shape stays the same, so the
                // picture must too.
                ++mesh->version;
                w.Step();
                surface->Draw(w.engine());
            }
        }
    }
}

TEST(Screenshot, TheProfilerSeesDrawingInterfaceAndDrawCalls) {
    RenderWorld w;
    w.AddCamera({0, 0, -5}, {0, 0, 0});
    w.AddShape("box", {0, 0, 0}, "unlit", {1, 0, 0, 1});
    std::string error;
    HoldGraphicsForTheRun();
    auto surface = RenderSurface::Open(64, 48, error);
    GL_OR_SKIP(!surface, "no GL context: " << error)
    profiler::Reset();
    profiler::SetEnabled(true);
    for (int i = 0; i < 3; ++i) {
        w.Step();
        surface->Draw(w.engine());
        // Closes the frame after its step and draw, so the figures of the three frames stay apart.
        profiler::EndFrame();
    }
    profiler::SetEnabled(false);
    const profiler::Report report = profiler::Collect();
    profiler::Reset();
    std::vector<std::string> parts;
    for (const auto& p : report.parts) parts.push_back(p.name);
    for (const char* part : {"drawing", "interface"})
        EXPECT_NE(std::find(parts.begin(), parts.end(), part), parts.end()) << part;
    const auto calls = std::find_if(report.counters.begin(), report.counters.end(),
                                    [](const profiler::CounterFigures& c) { return c.name == "draw calls"; });
    ASSERT_NE(calls, report.counters.end());
    // The scene does not change, so the median over three frames equals the count of the last one.
    EXPECT_EQ(calls->median, surface->stats().drawCalls);
    EXPECT_EQ(surface->stats().drawCalls, 2) << "the box and its shadow";
}
