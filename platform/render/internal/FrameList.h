#pragma once
#include <memory>
#include <vector>

#include "platform/base/Math.h"

class Material;
class Mesh;
class Scene;

// One drawn copy of a mesh: its model matrix (column-major), a tint and its decorative motion:
// the pivot's origin and the motion's kind (0 none, 1 sway, 2 spin), the pivot's rotation
// (x, y, z, w), and the motion's numbers (sway: both amplitudes in radians with their rates;
// spin: radians per second and phase).
struct DrawInstance {
    float model[16];
    float tint[4];
    float motion[12];
};

// Consecutive instances of one mesh inside a draw.
struct MeshRun {
    std::shared_ptr<const Mesh> mesh;
    size_t count = 0;
};

// Meshes that share a drawing state (material and sidedness) and go out together, in order.
struct FrameDraw {
    const Material* material = nullptr;  // null in the shadow pass
    bool twoSided = false;               // flat meshes and billboards are seen from both sides
    size_t firstInstance = 0;            // this draw's instances follow one another from here
    std::vector<MeshRun> runs;
    size_t instanceCount() const;
};

// The camera and the sun of a frame.
struct FrameView {
    bool camera = false;  // without one the frame is the sky colour only
    Color sky{0.53f, 0.78f, 0.92f, 1};
    Mat4 viewProj{1}, lightViewProj{1};
    Vec3 cameraPos{0}, cameraForward{0, 0, 1};
    Vec3 lightDir{0, -1, 0}, lightColor{1};
    Color ambient;
    float shadowStrength = 1;
    bool shadows = false;
    float time = 0;  // game time, for decorative motion
};

// Everything a frame draws, worked out without GL: visible renderers and particles culled to
// the view, shadow casters culled to the sun's box, grouped into as few draws as the states
// allow (opaque draws by material; transparent ones far to near, neighbours of one state
// merged; all shadow casters in one), instances laid out draw by draw.
struct FrameList {
    static constexpr int kShadowMapSize = 2048;
    FrameView view;
    std::vector<DrawInstance> instances;
    std::vector<FrameDraw> shadow, opaque, transparent;  // drawing order within each pass
    int objectsDrawn = 0;  // mesh renderers and particles in view
};

FrameList BuildFrameList(Scene& scene, int width, int height);
