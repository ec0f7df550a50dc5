/*
 * Checks that colliders follow changes to their shape, place, layer and listeners, and that
 * contact events arrive at the right step. A test builds a small scene, steps it a known number of
 * times and usually compares an object's events as text, in which name@41 means step 41 and
 * name@2-100 means each step from 2 to 100. Step counts add up over the calls in a test, so adding
 * or removing a step shifts the numbers expected after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using ColliderTest = PhysicsScene;

std::shared_ptr<Mesh> MakeMesh(std::vector<Vec3> positions, std::vector<uint32_t> indices) {
    auto m = std::make_shared<Mesh>();
    m->name = "test";
    m->positions = std::move(positions);
    m->indices = std::move(indices);
    return m;
}

std::shared_ptr<Mesh> Cube(float half) {
    std::vector<Vec3> p;
    // The bits of i pick the signs of x, y and z: i = 5 is (half, -half, half). The triangle list
    // below counts on this order.
    for (int i = 0; i < 8; ++i) p.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    return MakeMesh(p, {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
}

TEST_F(ColliderTest, AStaticMeshIsSolidAndAMeshTriggerIsItsHull) {
    // A floor of two triangles, plus one index past the end that must be skipped.
    auto floor = MakeMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2, 0, 1, 9});
    SceneObject& ground = world.Create("ground");
    ground.Add<MeshCollider>().mesh = AssetRef<Mesh>(floor);
    ground.Add<ContactLog>();
    SceneObject& ball = Sphere("ball", {0, 3, 0}, 0.5f);
    ball.Add<PhysicsBody>();

    SceneObject& cage = world.Create("cage");
    cage.transform().SetPosition({20, 0, 0});
    auto& hull = cage.Add<MeshCollider>();
    hull.mesh = AssetRef<Mesh>(Cube(1));
    hull.isTrigger = true;
    cage.Add<ContactLog>();
    // The cage spans x = 19 to 21, so the bird overlaps it from the first step on.
    Sphere("bird", {20.8f, 0, 0}, 0.5f);

    SceneObject& empty = world.Create("empty");
    empty.Add<MeshCollider>();
    // Opened after the meshless collider was added: the warning is expected from the step, not
    // from adding it.
    logging::Capture log;
    Step(100);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(Count("ball", "collide", "ground"), 1);
    EXPECT_EQ(Timeline("cage"), "enter bird@1 stay bird@2-100");
    EXPECT_TRUE(log.Contains("MeshCollider on 'empty' has no mesh"));
}

TEST_F(ColliderTest, ShapeChangesTakeEffectAtTheNextStep) {
    SceneObject& probe = Sphere("probe", {0, 0, 0}, 0.5f, true);
    Box("post", {1.5f, 0, 0}, {1, 1, 1});  // its near face is 1 away
    Step(1);
    // The post's face is 1 away: a radius of 0.5 misses it, 1.2 reaches it, 1.2 at scale 0.5 is
    // 0.6 and misses again, and scale 1 brings back 1.2. Hence enter, exit, enter at steps 2, 3
    // and 4.
    probe.Get<SphereCollider>()->SetRadius(1.2f);
    Step(1);
    probe.transform().SetLocalScale({0.5f, 0.5f, 0.5f});
    Step(1);
    probe.transform().SetLocalScale({1, 1, 1});
    Step(1);
    EXPECT_EQ(Timeline("probe"), "enter post@2 exit post@3 enter post@4");
}

TEST_F(ColliderTest, AColliderLongAtRestSeesEachKindOfChangeAtTheNextStep) {
    // A listening probe and a post beside it, both left alone for many steps; then one change
    // brings them together. Each case stands far from the others.
    world.Create("settings").Add<PhysicsSettings>().ignoredLayerPairs = {{0, 5}};
    struct Case {
        const char* name;
        std::function<void(SceneObject& post)> change;
    };
    // The probe reaches 0.5 and the post's face starts 1.1 away. Moving the post or its parent by
    // 1 leaves 0.1, turning the 3-long post leaves 1.6 - 1.5 = 0.1, and growing it to 2.4 leaves
    // 1.6 - 1.2 = 0.4. The layer case already overlaps and changes only whether the pair counts.
    const Case cases[] = {
        {"moved by code", [](SceneObject& post) { post.transform().SetPosition(post.transform().position() - Vec3(1, 0, 0)); }},
        {"its parent moved",
         [](SceneObject& post) { post.transform().parent()->SetPosition(post.transform().parent()->position() - Vec3(1, 0, 0)); }},
        {"turned to reach", [](SceneObject& post) { post.transform().SetRotation(math::FromEuler({0, 90, 0})); }},
        {"grown", [](SceneObject& post) { post.Get<BoxCollider>()->size = {2.4f, 1, 1}; }},
        {"onto a layer that touches", [](SceneObject& post) { post.SetLayer(0); }},
    };
    std::vector<SceneObject*> posts;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const float x = 100.0f * static_cast<float>(i);
        Sphere("probe" + std::to_string(i), {x, 0, 0}, 0.5f, true);
        SceneObject& holder = world.Create("holder" + std::to_string(i));
        holder.transform().SetPosition({x + 1.6f, 0, 0});
        // Lying along z, one unit thick: its near face is 1.1 from the probe's centre.
        SceneObject& post = Box("post" + std::to_string(i), {x + 1.6f, 0, 0}, {1, 1, 1}, false, &holder.transform());
        if (std::string(cases[i].name) == "turned to reach") post.Get<BoxCollider>()->size = {1, 1, 3};
        if (std::string(cases[i].name) == "grown") post.Get<BoxCollider>()->size = {1, 1, 1};
        if (std::string(cases[i].name) == "onto a layer that touches") {
            post.transform().SetPosition({x + 0.9f, 0, 0});  // overlapping, on a layer the probe ignores
            post.SetLayer(5);
        }
        posts.push_back(&post);
    }
    Step(40);
    // Nothing may have been heard so far; otherwise the event at step 41 would not show that the
    // change caused it.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Timeline("probe" + std::to_string(i)), "") << cases[i].name;
    for (size_t i = 0; i < std::size(cases); ++i) cases[i].change(*posts[i]);
    Step(1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Timeline("probe" + std::to_string(i)), "enter post" + std::to_string(i) + "@41") << cases[i].name;
}

TEST_F(ColliderTest, AListenerJoiningAPairLongAtRestHearsItAtTheNextStep) {
    // A pad and a crate overlap and nobody hears them, so their pair is not looked at; a
    // listener that comes to the crate, or to the body above a trigger, must start it.
    auto quietBox = [&](const std::string& name, Vec3 at, Vec3 size, bool trigger, Transform* parent = nullptr) {
        SceneObject& o = world.Create(name, parent);
        // A world position, so the seat at x = 50 sits on the cart and overlaps the sack.
        o.transform().SetPosition(at);
        auto& c = o.Add<BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return &o;
    };
    quietBox("pad", {0, 0, 0}, {2, 1, 2}, true);
    SceneObject& crate = *quietBox("crate", {0.5f, 0, 0}, {1, 1, 1}, false);
    SceneObject& cart = world.Create("cart");
    cart.transform().SetPosition({50, 0, 0});
    cart.Add<PhysicsBody>().isKinematic = true;
    quietBox("seat", {50, 0, 0}, {2, 1, 2}, true, &cart.transform());
    quietBox("sack", {50.5f, 0, 0}, {1, 1, 1}, false);
    Step(40);
    // The overlap is 40 steps old by now, yet the new listener gets an enter first and not a stay.
    crate.Add<ContactLog>();
    cart.Add<ContactLog>();
    Step(2);
    EXPECT_EQ(Timeline("crate"), "enter pad@41 stay pad@42");
    EXPECT_EQ(Timeline("cart"), "enter sack@41 stay sack@42");
}

TEST_F(ColliderTest, APartMovedOnItsBodyTouchesWhereItNowIs) {
    SceneObject& body = world.Create("body");
    auto& b = body.Add<PhysicsBody>();
    b.useGravity = false;
    body.Add<ContactLog>();
    SceneObject& arm = Box("arm", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, false, &body.transform());
    Box("button", {3, 0, 0}, {1, 1, 1}, true);
    Step(2);
    // The body stands at the origin, so local x = 3 puts the arm right on the button. Only the
    // part is moved, and the body must stay exactly where it was.
    arm.transform().SetLocalPosition({3, 0, 0});
    Step(2);
    EXPECT_EQ(Timeline("button"), "enter arm@3 stay arm@4");
    EXPECT_EQ(Timeline("arm"), "enter button@3 stay button@4");
    // A listener on the body hears what its part touches.
    EXPECT_EQ(Timeline("body"), Timeline("arm"));
    EXPECT_EQ(body.transform().position(), Vec3(0));
}

}  // namespace
}  // namespace physics_test
