#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/shell/RenderSurface.h"
#include "tests/support/NeedsGl.h"
#include "tests/support/TempPath.h"
#include "tests/support/TestWorld.h"

// A test world with helpers to build small scenes and take screenshots of them.
class RenderWorld : public TestWorld {
public:
    Camera& AddCamera(const Vec3& position, const Vec3& lookAt, Color background = {0.1f, 0.1f, 0.1f, 1}) {
        SceneObject& o = Create("Camera");
        o.transform().SetPosition(position);
        o.transform().LookAt(lookAt);
        Camera& c = o.Add<Camera>();
        c.background = background;
        return c;
    }

    // A sun shining along `direction`.
    DirectionalLight& AddLight(const Vec3& direction, bool shadows = true) {
        SceneObject& o = Create("Sun");
        o.transform().SetRotation(math::LookRotation(direction));
        DirectionalLight& l = o.Add<DirectionalLight>();
        l.shadows = shadows;
        return l;
    }

    // A renderer of a built-in mesh with its own material of `shader` and `color`.
    MeshRenderer& AddShape(const std::string& mesh, const Vec3& position, const std::string& shader, Color color,
                           const Vec3& scale = Vec3(1), const Vec3& eulerAngles = Vec3(0)) {
        SceneObject& o = Create(mesh);
        o.transform().SetPosition(position);
        o.transform().SetEulerAngles(eulerAngles);
        o.transform().SetLocalScale(scale);
        MeshRenderer& r = o.Add<MeshRenderer>();
        r.mesh = AssetRef<Mesh>(engine().assets().Get<Mesh>(mesh));
        Material* m = r.material();
        m->shader = shader;
        m->color = color;
        return r;
    }
};

// An RGBA8 image read back from a PNG, top row first.
struct Capture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    const unsigned char* at(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
    float brightness(int x, int y) const {
        const unsigned char* p = at(x, y);
        return (p[0] + p[1] + p[2]) / (3.0f * 255.0f);
    }
};

// Renders the world's scene to a PNG under the temp folder and reads it back; `ok` is false
// (with the reason in `error`) when no GL context can be had.
inline Capture Screenshot(RenderWorld& world, const std::string& name, std::string& error, int width = 320,
                        int height = 240, int frames = 1) {
    const std::string path = TempPath("render_" + name + ".png").string();
    Capture img;
    HoldGraphicsForTheRun();
    if (!RenderScreenshot(world.engine(), width, height, frames, TestWorld::kFrame, path, error)) return img;
    auto t = LoadTextureFile(path);  // throws (and fails the test) on an unreadable file
    img.width = t->width;
    img.height = t->height;
    img.pixels = std::move(t->pixels);
    return img;
}

// Skips the test when there is no display or GL context on this machine.
#define SCREENSHOT_OR_SKIP(img, world, name, ...)                                   \
    std::string screenshotError;                                                    \
    Capture img = Screenshot(world, name, screenshotError __VA_OPT__(, ) __VA_ARGS__); \
    GL_OR_SKIP(img.pixels.empty(), "no GL context: " << screenshotError)
