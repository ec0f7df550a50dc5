/*
 * Checks which overlaps are reported when layers are kept apart, with the layer matrix coming from
 * JSON scene data. The fixture instantiates a template holding the settings, two trigger zones and
 * six spheres, then gives each object a contact log, so the first step a test runs is step 1 in
 * the timelines. The tests then change layers, matrix entries or the settings component between
 * steps and read from the shared log when each contact starts or ends.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/Assets.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using LayerTest = PhysicsScene;

// The sphere is solid and has no body, so spheres stacked at one spot report nothing to each
// other; what they hear comes from a zone.
nlohmann::json SphereData(const std::string& path, Vec3 pos, int layer) {
    return {{"path", path},
            {"position", {pos.x, pos.y, pos.z}},
            {"layer", layer},
            {"components", {{{"type", "SphereCollider"}, {"fields", {{"radius", 0.5}}}}}}};
}

// A 3-unit cube reaches 1.5 from its centre, so zones at x = 0 and x = 10 cannot see each other's
// visitors.
nlohmann::json ZoneData(const std::string& path, Vec3 pos, int layer) {
    return {{"path", path},
            {"position", {pos.x, pos.y, pos.z}},
            {"layer", layer},
            {"components", {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {3, 3, 3}}}}}}}};
}

// Two zones, each with three visitors on layers 0, 3 and 15; the scene's settings keep 3 and 15
// apart, and 15 from itself.
class LayerScene : public LayerTest {
protected:
    void SetUp() override {
        Template t;
        t.name = "layers";
        t.file = "layers";
        nlohmann::json objects = nlohmann::json::array();
        // 40 lies outside the 32 layers, so the last pair is there to provoke the warning, while
        // the two before it must still take effect.
        objects.push_back({{"path", "Physics"},
                           {"components",
                            {{{"type", "PhysicsSettings"}, {"fields", {{"ignoredLayerPairs", {{3, 15}, {15, 15}, {40, 1}}}}}}}}});
        objects.push_back(ZoneData("zone3", {0, 0, 0}, 3));
        objects.push_back(ZoneData("zone15", {10, 0, 0}, 15));
        for (int layer : {0, 3, 15}) {
            objects.push_back(SphereData("a" + std::to_string(layer), {0, 0, 0}, layer));
            objects.push_back(SphereData("b" + std::to_string(layer), {10, 0, 0}, layer));
        }
        t.document = {{"objects", objects}};
        // The capture has to exist before Instantiate, because the warning is raised while the
        // settings are loaded.
        logging::Capture log;
        world.scene().Instantiate(t);
        badPairReported = log.Contains("ignoredLayerPairs");
        for (SceneObject* o : world.scene().objects()) o->Add<ContactLog>();
        settings = world.scene().FindFirst<PhysicsSettings>();
        physics = &world.scene().System<PhysicsWorld>();
    }
    SceneObject& Obj(const std::string& name) { return *world.scene().Find(name); }

    // Stored as a flag because the log capture ends with SetUp.
    bool badPairReported = false;
    PhysicsSettings* settings = nullptr;
    PhysicsWorld* physics = nullptr;
};

// zone3 gets two enters, from a0 and a3, which leaves a15 out. The unfiltered timeline of zone15
// naming b0 alone shows that b3 and b15 are both ignored.
TEST_F(LayerScene, TheMatrixFromSceneDataFiltersContacts) {
    Step(2);
    EXPECT_TRUE(badPairReported);  // the out-of-range pair is skipped with a warning
    EXPECT_EQ(Timeline("zone3", "a0"), "enter a0@1 stay a0@2");
    EXPECT_EQ(Timeline("zone3", "a3"), "enter a3@1 stay a3@2");
    EXPECT_EQ(Count("zone3", "enter"), 2);
    EXPECT_EQ(Timeline("zone15"), "enter b0@1 stay b0@2");
    EXPECT_EQ(Timeline("a15"), "");
    EXPECT_TRUE(physics->LayersCollide(0, 31));
    // The data lists this pair as 3, 15; asking in the reverse order must give the same answer.
    EXPECT_FALSE(physics->LayersCollide(15, 3));
    EXPECT_FALSE(physics->LayersCollide(15, 15));
}

// The two spheres swap roles without moving: a15 becomes visible to zone3 at step 2, and a0 gets
// an exit in that same step.
TEST_F(LayerScene, LayerChangesTakeEffectAtTheNextStep) {
    Step(1);
    Obj("a15").SetLayer(0);
    Obj("a0").SetLayer(15);
    Step(2);
    EXPECT_EQ(Timeline("zone3", "a15"), "enter a15@2 stay a15@3");
    EXPECT_EQ(Timeline("zone3", "a0"), "enter a0@1 exit a0@2");
    EXPECT_EQ(Timeline("zone3", "a3"), "enter a3@1 stay a3@2-3");  // others are not disturbed
}

TEST_F(LayerScene, MatrixChangesTakeEffectAtTheNextStep) {
    Step(1);
    settings->SetLayersCollide(3, 15, true);
    settings->SetLayersCollide(0, 3, false);
    Step(1);
    EXPECT_EQ(Timeline("zone3", "a0"), "enter a0@1 exit a0@2");
    EXPECT_EQ(Timeline("zone3", "a3"), "enter a3@1 stay a3@2");
    EXPECT_EQ(Timeline("zone3", "a15"), "enter a15@2");
    EXPECT_TRUE(physics->LayersCollide(3, 15));
    // Settings that are switched off count for nothing.
    settings->SetEnabled(false);
    // With the settings disabled, the 15-15 entry no longer applies, so zone15 meets b15 for the
    // first time.
    Step(1);
    EXPECT_EQ(Timeline("zone15", "b15"), "enter b15@3");
}

TEST_F(LayerScene, ALayerThatTouchesNoLayerSitsOutUntilItMayTouchAgain) {
    Step(1);
    const int before = physics->pairCount();
    // Layer 15 is switched off against all 32 layers, itself included; one remaining partner would
    // keep it in the simulation.
    for (int layer = 0; layer < 32; ++layer) settings->SetLayersCollide(15, layer, false);
    Step(1);
    // zone15 and b15 leave the simulation, and with them the pair of zone15 and b0.
    EXPECT_EQ(physics->pairCount(), before - 1);
    EXPECT_EQ(Timeline("zone15", "b0"), "enter b0@1 exit b0@2");
    EXPECT_EQ(Timeline("b15"), "");
    // One allowed partner brings the layer back. b0 is met as new, while b15 stays unheard because
    // 15 against 15 is still off.
    settings->SetLayersCollide(15, 0, true);
    Step(1);
    EXPECT_EQ(Timeline("zone15", "b0"), "enter b0@1 exit b0@2 enter b0@3");
    EXPECT_EQ(Timeline("zone15", "b15"), "");
}

}  // namespace
}  // namespace physics_test
