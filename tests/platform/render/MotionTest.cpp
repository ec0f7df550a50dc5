#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/Motion.h"
#include "tests/platform/render/RenderTestScene.h"

namespace {

// A post on a plank, lit with shadows, the post on a stand-in pivot at its foot.
struct Post {
    RenderWorld world;
    SceneObject* pivot = nullptr;
    MeshRenderer* post = nullptr;
    explicit Post(const Vec3& pivotAngles) {
        world.AddCamera({0, 4, -7}, {0, 1, 0});
        world.AddLight({0.6f, -1, 0.4f});
        world.AddShape("plane", {0, 0, 0}, "lit", {0.8f, 0.8f, 0.8f, 1}, Vec3(2, 1, 2));
        pivot = &world.Create("Pivot");
        pivot->transform().SetEulerAngles(pivotAngles);
        post = &world.AddShape("box", {0.3f, 1.2f, 0}, "lit", {0.8f, 0.3f, 0.2f, 1}, Vec3(0.5f, 2, 0.4f), {0, 20, 0});
    }
};

// Pixels whose colour differs by more than a rounding between two images, out of all.
double Differing(const Capture& a, const Capture& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.pixels[i + static_cast<size_t>(c)]) - int(b.pixels[i + static_cast<size_t>(c)])) > 12) {
                ++n;
                break;
            }
    return static_cast<double>(n) / static_cast<double>(a.pixels.size() / 4);
}

// The vertex shaders draw a swaying or spinning mesh, and its shadow, where MotionTurn puts it:
// side by side with the same mesh placed there by its transform, the pictures agree.
TEST(Motion, TheDrawnTurnIsTheOneMotionTurnGives) {
    struct Case {
        const char* name;
        Motion (*make)(Transform& pivot);
    } cases[] = {
        {"sway", [](Transform& p) { return Motion::Sway(p, 25, 2, 15, 1.5f); }},
        {"spin", [](Transform& p) { return Motion::Spin(p, 100, 30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Post moving({0, 35, 0}), placed({0, 35, 0});
        moving.post->motion = c.make(moving.pivot->transform());
        moving.world.StepSeconds(0.4);
        placed.world.StepSeconds(0.4);
        // Where the drawn frame's time puts it.
        const double drawnAt = moving.world.now() + TestWorld::kFrame;
        const Quat turn = MotionTurn(moving.post->motion, moving.pivot->transform().rotation(), drawnAt);
        Transform& t = placed.post->transform();
        const Vec3 pivotAt = placed.pivot->transform().position();
        t.SetPosition(pivotAt + turn * (t.position() - pivotAt));
        t.SetRotation(turn * t.rotation());
        std::string error;
        const Capture drawn = Screenshot(moving.world, std::string("motion_") + c.name, error);
        GL_OR_SKIP(drawn.pixels.empty(), "no GL context: " << error);
        const Capture expected = Screenshot(placed.world, std::string("motion_placed_") + c.name, error);
        ASSERT_EQ(drawn.pixels.size(), expected.pixels.size());
        EXPECT_LT(Differing(drawn, expected), 0.003);
        // And it did move: unturned, the pictures differ.
        Post still({0, 35, 0});
        still.world.StepSeconds(0.4);
        const Capture unturned = Screenshot(still.world, std::string("motion_still_") + c.name, error);
        ASSERT_EQ(unturned.pixels.size(), drawn.pixels.size());
        EXPECT_GT(Differing(drawn, unturned), 0.01);
    }
}

}  // namespace
