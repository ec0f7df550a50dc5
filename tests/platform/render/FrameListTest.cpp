/*
 * Checks how a scene becomes a list of draws: what is culled, what casts a shadow, how objects
 * merge into batches and in which order the batches come. FrameWorld supplies the camera, Put
 * places objects that can share a material, and Build steps the world once before making the list.
 * The tests read a draw's mesh runs as text through Runs, and find its matrices from firstInstance
 * in the one instance array that the shadow, opaque and transparent passes share.
 */
#include <gtest/gtest.h>

#include "platform/render/internal/FrameList.h"
#include "platform/render/internal/ParticleBurst.h"
#include "platform/render/internal/Shader.h"
#include "tests/platform/render/RenderTestScene.h"

// The frame list needs no GL context: these run anywhere.
namespace {

// A camera at the origin looking along +z, and helpers for shared materials.
class FrameWorld : public RenderWorld {
public:
    // With the camera at the origin facing +z, an object's world z is also its view depth, which
    // the sorting tests rely on.
    FrameWorld() { AddCamera({0, 0, 0}, {0, 0, 1}); }

    std::shared_ptr<Material> Mat(const std::string& shader, Color color = {1, 1, 1, 1}) {
        auto m = std::make_shared<Material>();
        m->shader = shader;
        m->color = color;
        return m;
    }
    // Uses the caller's material as a shared one, where AddShape would give the renderer its own
    // instance; objects can only merge into one draw when they hold the same material.
    MeshRenderer& Put(const std::string& mesh, const std::shared_ptr<Material>& m, const Vec3& at) {
        MeshRenderer& r = Create(mesh).Add<MeshRenderer>();
        r.mesh = AssetRef<Mesh>(engine().assets().Get<Mesh>(mesh));
        r.SetSharedMaterial(AssetRef<Material>(m));
        r.transform().SetPosition(at);
        return r;
    }
    // The step has to come first: a particle burst holds no particles until its first frame.
    FrameList Build() {
        Step();
        return BuildFrameList(scene(), 320, 240);
    }
};

// "box x2, sphere x1" for a draw.
std::string Runs(const FrameDraw& d) {
    std::string s;
    for (const MeshRun& r : d.runs) s += (s.empty() ? "" : ", ") + r.mesh->name + " x" + std::to_string(r.count);
    return s;
}

// The matrix is stored by columns, so elements 12 to 14 are the translation and 14 is its z.
float DepthOf(const DrawInstance& i) { return i.model[14]; }

}  // namespace

TEST(FrameList, WithoutACameraOnlyTheSkyIsDrawn) {
    RenderWorld w;
    w.AddShape("box", {0, 0, 5}, "lit", {1, 1, 1, 1});
    const FrameList list = BuildFrameList(w.scene(), 320, 240);
    EXPECT_FALSE(list.view.camera);
    EXPECT_TRUE(list.opaque.empty() && list.transparent.empty() && list.shadow.empty() && list.instances.empty());
}

// The two passes cull separately. In view are the boxes at z 5 and z 8, which gives the opaque
// "box x2"; the casters are the box at z 5 and the one at x -15, because the box at z 8 has its
// shadow switched off.
TEST(FrameList, ObjectsOutsideTheViewAreCulledButMayStillCastShadows) {
    FrameWorld w;
    w.AddLight({0, -1, 0.2f});
    auto white = w.Mat("lit");
    w.Put("box", white, {0, 0, 5});      // in view
    w.Put("box", white, {-15, 0, 10});   // beside the view, under the sun's box
    w.Put("box", white, {500, 0, 5});    // far off to the side of both
    w.Put("box", white, {0, 0, 8}).castShadows = false;
    const FrameList list = w.Build();
    ASSERT_EQ(list.opaque.size(), 1u);
    EXPECT_EQ(Runs(list.opaque[0]), "box x2");
    EXPECT_EQ(list.objectsDrawn, 2);
    ASSERT_EQ(list.shadow.size(), 1u);
    EXPECT_EQ(Runs(list.shadow[0]), "box x2") << "the box beside the view casts, the far one does not";
    // Shadow draws carry no material, so casters of different materials can share one draw.
    EXPECT_EQ(list.shadow[0].material, nullptr);
}

TEST(FrameList, OneDrawPerMaterialAndSidednessWithInstancesLaidOutDrawByDraw) {
    FrameWorld w;
    auto red = w.Mat("lit", {1, 0, 0, 1}), blue = w.Mat("unlit", {0, 0, 1, 1});
    w.Put("box", red, {-2, 0, 5});
    w.Put("sphere", red, {0, 0, 5});
    w.Put("box", blue, {2, 0, 5});
    w.Put("box", red, {0, 2, 5});
    // Same material as the red boxes, yet it may not join their draw, since sidedness is part of
    // what a draw has in common.
    w.Put("plane", red, {0, -3, 9});  // flat: seen from both sides, so a state of its own
    const FrameList list = w.Build();
    ASSERT_EQ(list.opaque.size(), 3u);
    EXPECT_EQ(list.opaque[0].material, red.get());
    EXPECT_EQ(Runs(list.opaque[0]), "box x2, sphere x1");
    EXPECT_FALSE(list.opaque[0].twoSided);
    EXPECT_EQ(list.opaque[1].material, blue.get());
    EXPECT_EQ(Runs(list.opaque[1]), "box x1");
    EXPECT_EQ(list.opaque[2].material, red.get());
    EXPECT_TRUE(list.opaque[2].twoSided);
    EXPECT_EQ(Runs(list.opaque[2]), "plane x1");
    EXPECT_EQ(Runs(list.shadow.at(0)), "box x3, sphere x1, plane x1") << "without a light, the default sun";
    // Walks the passes in the order their instances are stored. The five casters take 0 to 4, then
    // the opaque draws start at 5, 8 and 9, and the sum ends at 10, the size of the array; a gap
    // or overlap would make a draw read another one's matrices.
    size_t next = 0;
    for (const auto* pass : {&list.shadow, &list.opaque, &list.transparent})
        for (const FrameDraw& d : *pass) {
            EXPECT_EQ(d.firstInstance, next);
            next += d.instanceCount();
        }
    EXPECT_EQ(next, list.instances.size());
    EXPECT_TRUE(list.transparent.empty());
}

TEST(FrameList, TransparentDrawsGoFarToNearAndNeighboursOfOneMaterialMerge) {
    FrameWorld w;
    auto glass = w.Mat("unlit", {1, 1, 1, 0.5f}), smoke = w.Mat("unlit", {0, 0, 0, 0.5f});
    w.Put("box", glass, {0, 0, 4});
    w.Put("box", glass, {1, 0, 20});
    w.Put("sphere", glass, {0, 1, 12});
    w.Put("sphere", smoke, {0, 0, 30});
    w.Put("box", w.Mat("lit"), {0, 0, 40});  // opaque: not in the transparent pass
    const FrameList list = w.Build();
    // Batches by nearest instance: smoke sphere (30), glass sphere (12), glass boxes (4).
    ASSERT_EQ(list.transparent.size(), 2u);
    EXPECT_EQ(list.transparent[0].material, smoke.get());
    EXPECT_EQ(list.transparent[1].material, glass.get());
    EXPECT_EQ(Runs(list.transparent[1]), "sphere x1, box x2");
    // Skips the one sphere that leads the batch. The boxes stay together as a run placed by their
    // nearest member at 4, so the box at 20 is drawn after the sphere at 12 although it is farther
    // away.
    const size_t boxes = list.transparent[1].firstInstance + 1;
    EXPECT_FLOAT_EQ(DepthOf(list.instances[boxes]), 20) << "within a batch, far before near";
    EXPECT_FLOAT_EQ(DepthOf(list.instances[boxes + 1]), 4);
    EXPECT_EQ(list.opaque.size(), 1u);
}

// An explicit queue wins over the colour's alpha: solidGlass has alpha 0.5 but is drawn as opaque,
// and overlay has alpha 1 but is drawn as transparent. Both still cast, which makes the "box x2"
// in the shadow pass.
TEST(FrameList, QueueAndShadowsComeFromMaterialAndShaderData) {
    FrameWorld w;
    w.AddLight({0, -1, 0.2f});
    auto ring = w.Mat("ring");
    auto solidGlass = w.Mat("lit", {1, 1, 1, 0.5f});
    solidGlass->queue = Material::Queue::Opaque;
    auto overlay = w.Mat("unlit");
    overlay->queue = Material::Queue::Transparent;
    auto shy = w.Mat("lit");
    shy->castShadows = false;
    w.Put("ring", ring, {0, 0, 5});
    w.Put("box", solidGlass, {-2, 0, 5});
    w.Put("box", overlay, {2, 0, 5});
    w.Put("sphere", shy, {0, 2, 5});
    ASSERT_FALSE(w.engine().assets().Get<Shader>("ring")->castsShadows);
    const FrameList list = w.Build();
    ASSERT_EQ(list.shadow.size(), 1u);
    EXPECT_EQ(Runs(list.shadow[0]), "box x2") << "the ring's shader and the shy material cast nothing";
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_EQ(list.transparent[0].material, overlay.get());
    EXPECT_EQ(list.opaque.size(), 3u);
}

// The billboard burst is created first but drawn last, and the glass box at z 6 is drawn before
// both bursts at z 8, so particles follow a fixed order after the meshes and not their depth.
TEST(FrameList, ParticlesDrawLastAsBlendedCubesThenTwoSidedQuads) {
    FrameWorld w;
    w.Put("box", w.Mat("unlit", {1, 1, 1, 0.5f}), {0, 0, 6});
    for (auto shape : {ParticleBurst::Shape::Billboard, ParticleBurst::Shape::Cube}) {
        SceneObject& o = w.Create("Burst");
        o.transform().SetPosition({0, 0, 8});
        ParticleBurst& b = o.Add<ParticleBurst>();
        b.shape = shape;
        b.count = 5;
        // Without speed or gravity the particles stay at the burst's position, inside the view.
        b.speed = 0;
        b.gravity = 0;
    }
    const FrameList list = w.Build();
    ASSERT_EQ(list.transparent.size(), 3u);
    EXPECT_EQ(Runs(list.transparent[1]), "box x5");
    EXPECT_FALSE(list.transparent[1].twoSided);
    EXPECT_EQ(list.transparent[2].runs[0].count, 5u);
    EXPECT_TRUE(list.transparent[2].twoSided);
    // One glass box and two bursts of five particles.
    EXPECT_EQ(list.objectsDrawn, 11);
}
