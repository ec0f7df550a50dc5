/*
 * Checks that the physics world builds a contact pair just when something needs it: a listener
 * whose class overrides a matching hook, or the solver that must push a dynamic body. The first
 * test covers how the hooks of a component class are found; the others set up overlapping shapes,
 * step, and compare the world's pair count with what the contact log heard. Many objects are made
 * by hand here, because the Box and Sphere helpers attach a ContactLog and would make every shape
 * a heard one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

// Hears trigger contacts and nothing else.
class TriggerEar : public Component {
public:
    int entered = 0;
    void OnTriggerEnter(Collider&) override { ++entered; }
};
// The counterpart of TriggerEar: a listener that gives a trigger overlap no reason to become a
// pair.
class CollisionEar : public Component {
public:
    void OnCollisionEnter(Collider&) override {}
};
// Overrides nothing itself, so its hooks must be found through its base class.
class QuietSubclass : public TriggerEar {};
// The override is private, so code outside the class cannot name it to test for it. The expected
// answer is that the trigger hooks count as heard, which at worst costs a pair but loses no event.
class HiddenEar : public Component {
    void OnTriggerStay(Collider&) override {}
};

TEST(ContactHooks, AComponentHearsTheHooksItsClassOverrides) {
    using contact::kCollisionHooks;
    using contact::kTriggerHooks;
    // Neither the base class nor a collider overrides a hook, so the mask is empty.
    EXPECT_EQ(contact::HooksOf<Component>(), 0u);
    EXPECT_EQ(contact::HooksOf<BoxCollider>(), 0u);
    EXPECT_EQ(contact::HooksOf<TriggerEar>(), kTriggerHooks);
    EXPECT_EQ(contact::HooksOf<CollisionEar>(), kCollisionHooks);
    EXPECT_EQ(contact::HooksOf<ContactLog>(), kTriggerHooks | kCollisionHooks);
    EXPECT_EQ(contact::HooksOf<QuietSubclass>(), kTriggerHooks);  // inherited overrides count
    EXPECT_EQ(contact::HooksOf<HiddenEar>(), kTriggerHooks);      // unseen, so assumed

    // Components get them however they are made.
    RegisterPhysicsComponents();
    // Three ways of making a component follow: the transform that comes with an object, Add with a
    // static type, and the registry with a type name. The mask must be right for each.
    TestWorld world;
    SceneObject& o = world.Create("o");
    EXPECT_EQ(o.transform().contactHooks(), 0u);
    EXPECT_EQ(o.Add<TriggerEar>().contactHooks(), kTriggerHooks);
    EXPECT_EQ(ComponentRegistry::Instance().Create("SphereCollider")->contactHooks(), 0u);
}

using PairNeedTest = PhysicsScene;

// Reads the number of pairs the world holds after the last step; heard or not, an overlap without
// a pair is not counted.
int Pairs(TestWorld& w) { return w.scene().System<PhysicsWorld>().pairCount(); }

TEST_F(PairNeedTest, APileNobodyHearsBuildsNoPairsYetAListenerMeetsEveryPiece) {
    // Thirty pieces dropped at one spot, overlapping each other and the ground.
    SceneObject& ground = world.Create("ground");
    // Added without a log, unlike the Ground helper, so that the ground is quiet too.
    ground.Add<BoxCollider>().size = {40, 1, 40};
    for (int i = 0; i < 30; ++i) {
        SceneObject& piece = world.Create("piece" + std::to_string(i));
        // Centres run from 0.55 to 0.84 and each piece is 0.25 high, so the lowest reaches down to
        // 0.425, below the ground's top at 0.5.
        piece.transform().SetPosition({0, 0.55f + 0.01f * static_cast<float>(i), 0});
        auto& box = piece.Add<BoxCollider>();
        box.size = {0.62f, 0.25f, 0.26f};
        box.isTrigger = true;
    }
    Step(3);
    EXPECT_EQ(Pairs(world), 0);

    // The sphere spans heights 0.6 to 1.6: above the ground at 0.5, yet below the top of even the
    // lowest piece at 0.675. It therefore meets all thirty pieces and never the ground.
    SceneObject& picker = Sphere("picker", {-3, 1.1f, 0}, 0.5f, true);
    picker.Add<Mover>().velocity = {5, 0, 0};
    // 0.1 a step over 70 steps takes the picker from x = -3 to 4, well past the pile.
    Step(70);
    EXPECT_GT(picker.transform().position().x, 3);
    EXPECT_EQ(Count("picker", "enter"), 30);
    EXPECT_EQ(Count("picker", "exit"), 30);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Count("picker", "enter", "piece" + std::to_string(i)), 1) << i;
    EXPECT_EQ(Pairs(world), 0);  // gone past: the pile is quiet again
}

// Each case puts a on b with an overlap of 0.05 and counts pairs. A pair may be needed by either
// side's listener or by the solver, so the count can be 1 while a hears nothing.
TEST_F(PairNeedTest, APairIsBuiltWhenAListenerOrTheSolverNeedsIt) {
    enum class Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic };
    enum class Ear { None, All, TriggerOnly, OnBodyObject };
    struct Case {
        const char* name;
        Kind a;
        Ear earA;
        Kind b;
        Ear earB;
        int pairs;
        const char* aHears;  // what a's listener hears from b
    };
    // In the case of a heard collider it is b that listens, so a's column is empty. The quiet
    // dynamic body needs its pair to be held up by b, but inside a trigger there is nothing to
    // solve and the count drops to 0.
    const Case cases[] = {
        {"two quiet triggers", Kind::StaticTrigger, Ear::None, Kind::StaticTrigger, Ear::None, 0, ""},
        {"a quiet trigger on a quiet collider", Kind::StaticTrigger, Ear::None, Kind::Static, Ear::None, 0, ""},
        {"a heard trigger", Kind::StaticTrigger, Ear::All, Kind::StaticTrigger, Ear::None, 1, "enter b@1 stay b@2-3"},
        {"a trigger on a heard collider", Kind::StaticTrigger, Ear::None, Kind::Static, Ear::All, 1, ""},
        {"a quiet kinematic on a quiet collider", Kind::Kinematic, Ear::None, Kind::Static, Ear::None, 0, ""},
        {"two quiet kinematics", Kind::Kinematic, Ear::None, Kind::Kinematic, Ear::None, 0, ""},
        {"a kinematic that hears collisions", Kind::Kinematic, Ear::All, Kind::Static, Ear::None, 1, "collide b@1"},
        {"a kinematic that hears only triggers", Kind::Kinematic, Ear::TriggerOnly, Kind::Static, Ear::None, 0, ""},
        {"a quiet dynamic body on a quiet collider", Kind::Dynamic, Ear::None, Kind::Static, Ear::None, 1, ""},
        {"a quiet dynamic body in a quiet trigger", Kind::Dynamic, Ear::None, Kind::StaticTrigger, Ear::None, 0, ""},
        {"a trigger on a body's child, heard on the body's object", Kind::KinematicTrigger, Ear::OnBodyObject,
         Kind::Static, Ear::None, 1, "enter b@1 stay b@2-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The new scene and the cleared log and step counter let every case count its steps from
        // 1.
        world.engine().NewScene(c.name);
        g_contacts.clear();
        g_step = 0;
        auto make = [&](const std::string& name, Kind kind, Ear ear, Vec3 at) -> SceneObject& {
            SceneObject& o = world.Create(name);
            o.transform().SetPosition(at);
            SceneObject* shapeHolder = &o;
            // The trigger sits on a child while body and listener go on the parent, so a hears b
            // only if the contact is passed on to the body's object.
            if (kind == Kind::KinematicTrigger) shapeHolder = &world.Create(name + "Sensor", &o.transform());
            auto& box = shapeHolder->Add<BoxCollider>();
            box.isTrigger = kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger;
            if (kind == Kind::Kinematic || kind == Kind::KinematicTrigger) o.Add<PhysicsBody>().isKinematic = true;
            if (kind == Kind::Dynamic) o.Add<PhysicsBody>();  // settles on b
            if (ear == Ear::All || ear == Ear::OnBodyObject) o.Add<ContactLog>();
            // TriggerEar writes nothing to the shared log; this case is judged by its pair count.
            if (ear == Ear::TriggerOnly) o.Add<TriggerEar>();
            return o;
        };
        // Default boxes are one unit high, so centres 0.95 apart overlap by 0.05.
        make("a", c.a, c.earA, {0, 0.95f, 0});
        make("b", c.b, c.earB, {0, 0, 0});
        Step(3);
        EXPECT_EQ(Pairs(world), c.pairs);
        EXPECT_EQ(Timeline("a"), c.aHears);
    }
}

// Nothing moves in this test, so each change in the pair count comes from the listeners alone.
TEST_F(PairNeedTest, AListenerThatComesOrGoesWhileOverlappingIsHeardFromTheNextStep) {
    SceneObject& zone = world.Create("zone");
    auto& box = zone.Add<BoxCollider>();
    box.size = {2, 2, 2};
    box.isTrigger = true;
    SceneObject& visitor = world.Create("visitor");
    visitor.Add<SphereCollider>().radius = 0.5f;
    Step(2);
    EXPECT_EQ(Pairs(world), 0);

    ContactLog& ear = zone.Add<ContactLog>();
    Step(2);
    EXPECT_EQ(Pairs(world), 1);
    EXPECT_EQ(Timeline("zone"), "enter visitor@3 stay visitor@4");

    world.scene().Destroy(ear);
    // The zone has no listener during steps 5 and 6, so the timeline below goes from stay@4
    // straight to enter@7 with no exit between.
    Step(2);
    EXPECT_EQ(Pairs(world), 0);

    // A new listener meets what already overlaps as new.
    ContactLog& second = zone.Add<ContactLog>();
    Step(1);
    EXPECT_EQ(Timeline("zone"), "enter visitor@3 stay visitor@4 enter visitor@7");

    // Followed between two steps by a component that does not hear triggers, so that the zone
    // has as many components as before.
    world.scene().Destroy(second);
    Step(1);
    // This listener hears collisions, which a trigger box does not produce, so the overlap still
    // needs no pair.
    zone.Add<CollisionEar>();
    Step(1);
    EXPECT_EQ(Pairs(world), 0);
}

}  // namespace
}  // namespace physics_test
