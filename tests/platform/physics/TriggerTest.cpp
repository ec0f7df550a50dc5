/*
 * Checks when trigger and collision events arrive, and to whom. Each test places shapes, runs a
 * number of steps and compares the shared contact log for both sides, since a touch is reported to
 * each object from its own point of view. The expected step numbers follow from the geometry: a
 * contact starts at the first step where the centre distance is less than the two half sizes
 * together. The later tests change or destroy objects between steps and from inside callbacks, to
 * pin down which events still arrive.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using TriggerTest = PhysicsScene;

// Contact lasts while the walker's centre is within 0.5 plus its radius of the origin. With radius
// 0.25 the limit is 0.75: step 5 is at -0.8, step 6 at -0.5 enters, step 10 at 0.7 still touches
// and step 11 at 1.0 is out. With radius 0.1 the limit is 0.6, so step 10 is already the exit.
TEST_F(TriggerTest, AWalkThroughReportsEnterStayExitInTheRightStepsToBothSides) {
    // The walker moves 0.3 a step along x through a unit box at the origin.
    enum class Walker { Code, Kinematic, Dynamic };
    struct Case {
        const char* name;
        bool walkerIsTrigger;
        Walker walker;
        float radius;
        const char* steps;  // what each side hears from the other
    };
    const Case cases[] = {
        {"trigger moved by code, static target", true, Walker::Code, 0.25f, "enter @6 stay @7-10 exit @11"},
        {"collider moved by code, static trigger", false, Walker::Code, 0.25f, "enter @6 stay @7-10 exit @11"},
        {"kinematic collider, static trigger", false, Walker::Kinematic, 0.25f, "enter @6 stay @7-10 exit @11"},
        {"trigger on a kinematic body, static target", true, Walker::Kinematic, 0.25f, "enter @6 stay @7-10 exit @11"},
        {"dynamic collider, static trigger", false, Walker::Dynamic, 0.25f, "enter @6 stay @7-10 exit @11"},
        // Moves further than its size each step, so its path is swept: the sweep finds no more
        // than the path holds.
        {"small swept trigger", true, Walker::Code, 0.1f, "enter @6 stay @7-9 exit @10"},
    };
    // Fills the other side's name into the pattern: "enter @6" with "walker" becomes "enter
    // walker@6". The search resumes after the inserted name and its "@", or it would find the same
    // "@" for ever.
    auto named = [](std::string steps, const std::string& other) {
        for (size_t at = steps.find('@'); at != std::string::npos; at = steps.find('@', at + other.size() + 1))
            steps.insert(at, other);
        return steps;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.engine().NewScene(c.name);
        g_contacts.clear();
        g_step = 0;
        // Exactly one of the two is a trigger in each case, so the events are trigger events and
        // not collisions.
        Box("target", {0, 0, 0}, {1, 1, 1}, !c.walkerIsTrigger);
        // Code moves things before the step looks at them; a body moved by the simulation is
        // looked at where the step found it, so it starts one move further on.
        SceneObject& walker = Sphere("walker", {c.walker == Walker::Dynamic ? -2.0f : -2.3f, 0, 0}, c.radius, c.walkerIsTrigger);
        if (c.walker == Walker::Dynamic) {
            auto& b = walker.Add<PhysicsBody>();
            // Without this the walker would fall away from the path through the box.
            b.useGravity = false;
            b.SetVelocity({15, 0, 0});
        } else {
            // A kinematic walker is still moved by the Mover; the body changes how the world
            // tracks it, not who moves it.
            if (c.walker == Walker::Kinematic) walker.Add<PhysicsBody>().isKinematic = true;
            walker.Add<Mover>().velocity = {15, 0, 0};
        }
        // The last exit is at step 11, so the further steps show that nothing is reported
        // afterwards.
        Step(14);
        EXPECT_EQ(Timeline("target"), named(c.steps, "walker"));
        EXPECT_EQ(Timeline("walker"), named(c.steps, "target"));
    }
}

// The rider has no collider of its own; what it hears comes through its body from the sensor on
// its child. It moves 0.2 a step and the contact limit is 0.5 + 0.5 = 1: step 11 is at -0.9, step
// 20 at 0.9 and step 21 at 1.1.
TEST_F(TriggerTest, ATriggerOnAChildReportsToItsObjectAndToTheBodysObject) {
    SceneObject& rider = world.Create("rider");
    rider.transform().SetPosition({-3.1f, 0, 0});
    rider.Add<PhysicsBody>().isKinematic = true;
    rider.Add<Mover>().velocity = {10, 0, 0};
    rider.Add<ContactLog>();
    SceneObject& sensor = Sphere("sensor", {-3.1f, 1, 0}, 0.5f, true, &rider.transform());
    Box("post", {0, 1, 0}, {1, 1, 1});
    Step(22);
    EXPECT_EQ(Timeline("sensor"), "enter post@11 stay post@12-20 exit post@21");
    EXPECT_EQ(Timeline("rider"), Timeline("sensor"));
    // The post is told of the object that holds the collider, not of the one that holds the body.
    EXPECT_EQ(Timeline("post"), "enter sensor@11 stay sensor@12-20 exit sensor@21");
    EXPECT_EQ(sensor.Get<SphereCollider>()->attachedBody(), rider.Get<PhysicsBody>());
}

// At speed 55 the bullet moves 1.1 a step, while wall and bullet together are only 0.5 deep. From
// x = -3 it goes from -0.8 to 0.3 and passes the wall between two steps, so the hit has to come
// from the path and not from the positions.
TEST_F(TriggerTest, AFastSmallTriggerHitsAThinBox) {
    struct Case {
        float speed;
        float phase;   // start offset, so that no step lands inside the box
        float offset;  // the box's distance beside the path; 0.5 misses
        int hits;
        bool wallIsTrigger = false;  // then the bullet is a plain collider
    };
    const Case cases[] = {
        {10, 0, 0, 1},    {10, 0.13f, 0, 1}, {25, 0, 0, 1},    {25, 0.37f, 0, 1},    {40, 0.21f, 0, 1},
        {55, 0, 0, 1},    {55, 0.55f, 0, 1}, {55, 0.9f, 0, 1}, {55, 0.3f, 0.5f, 0},  {10, 0, 0.5f, 0},
        {55, 0.3f, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " phase " + std::to_string(c.phase) + " offset " +
                     std::to_string(c.offset) + (c.wallIsTrigger ? " trigger wall" : ""));
        world.engine().NewScene("shot");
        // Only counts are compared below, so the step counter may run on from case to case.
        g_contacts.clear();
        // The offset is measured to the wall's near face: 0.5 puts the centre at 0.8 with half a
        // width of 0.3, and the bullet's radius of 0.1 falls short of it.
        Box("wall", {0, 0, c.offset + (c.offset > 0 ? 0.3f : 0)}, {0.3f, 2, 0.6f}, c.wallIsTrigger);
        SceneObject& bullet = Sphere("bullet", {-3 - c.phase, 0, 0}, 0.1f, !c.wallIsTrigger);
        bullet.Add<Mover>().velocity = {c.speed, 0, 0};
        // The division gives the steps needed to travel 6 units, rounded down. The two added steps
        // make up for the rounding and the phase and leave time for the exit.
        Step(static_cast<int>(6 / (c.speed * 0.02f)) + 2);
        EXPECT_GT(bullet.transform().position().x, 3);
        // Exactly one, not at least one: a slow bullet overlaps the wall in several steps but
        // enters it once.
        EXPECT_EQ(Count("wall", "enter"), c.hits);
        EXPECT_EQ(Count("bullet", "enter"), c.hits);
        EXPECT_EQ(Count("bullet", "exit"), c.hits);
    }
}

// A resting crate touches the ground in every step, yet the event comes at the start of the touch
// alone. Lifting the crate ends the touch, so the second landing counts again.
TEST_F(TriggerTest, CollisionEnterComesOncePerTouch) {
    Ground();
    SceneObject& crate = Box("crate", {0, 2, 0}, {1, 1, 1});
    crate.Add<PhysicsBody>();
    Step(150);
    EXPECT_EQ(Count("crate", "collide"), 1);
    EXPECT_EQ(Count("ground", "collide"), 1);
    crate.transform().SetPosition({0, 3, 0});
    Step(150);
    EXPECT_EQ(Count("crate", "collide"), 2);
    EXPECT_EQ(Count("ground", "collide"), 2);
    // Solid pairs produce no trigger events at all, neither while resting nor when parted.
    EXPECT_EQ(Count("crate", "enter") + Count("crate", "stay") + Count("crate", "exit"), 0);
}

// A disabled collider still gives both sides an exit, since both objects remain active. A
// deactivated visitor hears no exit itself while the zone does, and after a destruction neither
// side gets one.
TEST_F(TriggerTest, WhatADisabledOrDestroyedColliderReports) {
    // The visitor stands in the zone from the start; after step 3 something happens to one of
    // them, and after step 4 it is undone where it can be.
    struct Case {
        const char* name;
        // undo is empty where something was destroyed and is skipped in that case.
        std::function<void(SceneObject& zone, SceneObject& visitor)> act, undo;
        const char* zoneHears;
        const char* visitorHears;
    };
    const Case cases[] = {
        {"visitor's collider disabled",
         [](SceneObject&, SceneObject& v) { v.Get<SphereCollider>()->SetEnabled(false); },
         [](SceneObject&, SceneObject& v) { v.Get<SphereCollider>()->SetEnabled(true); },
         "enter visitor@1 stay visitor@2-3 exit visitor@4 enter visitor@5 stay visitor@6",
         "enter zone@1 stay zone@2-3 exit zone@4 enter zone@5 stay zone@6"},
        {"zone's collider disabled", [](SceneObject& z, SceneObject&) { z.Get<BoxCollider>()->SetEnabled(false); },
         [](SceneObject& z, SceneObject&) { z.Get<BoxCollider>()->SetEnabled(true); },
         "enter visitor@1 stay visitor@2-3 exit visitor@4 enter visitor@5 stay visitor@6",
         "enter zone@1 stay zone@2-3 exit zone@4 enter zone@5 stay zone@6"},
        {"visitor deactivated", [](SceneObject&, SceneObject& v) { v.SetActive(false); },
         [](SceneObject&, SceneObject& v) { v.SetActive(true); },
         "enter visitor@1 stay visitor@2-3 exit visitor@4 enter visitor@5 stay visitor@6",
         "enter zone@1 stay zone@2-3 enter zone@5 stay zone@6"},
        {"visitor's collider destroyed", [](SceneObject&, SceneObject& v) { v.scene().Destroy(*v.Get<SphereCollider>()); },
         nullptr, "enter visitor@1 stay visitor@2-3", "enter zone@1 stay zone@2-3"},
        {"visitor destroyed", [](SceneObject&, SceneObject& v) { v.scene().Destroy(v); }, nullptr,
         "enter visitor@1 stay visitor@2-3", "enter zone@1 stay zone@2-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.engine().NewScene(c.name);
        g_contacts.clear();
        g_step = 0;
        SceneObject& zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
        // The sphere reaches from x = 0 to 1 inside a zone that ends at 1, so it overlaps from the
        // first step without moving.
        SceneObject& visitor = Sphere("visitor", {0.5f, 0, 0}, 0.5f);
        Step(3);
        c.act(zone, visitor);
        Step(1);
        if (c.undo) c.undo(zone, visitor);
        // Two steps after the undo show that the contact starts anew with an enter and then goes
        // on as a stay.
        Step(2);
        EXPECT_EQ(Timeline("zone"), c.zoneHears);
        EXPECT_EQ(Timeline("visitor"), c.visitorHears);
    }
}

// Both targets overlap the bullet in the first step, so two contacts are due at once. Destroying
// the bullet in the first callback must cancel the second contact for both of its sides.
TEST_F(TriggerTest, ABulletThatDestroysItselfOnItsFirstHitHitsOnlyOneTarget) {
    SceneObject& bullet = Sphere("bullet", {0, 0, 0}, 0.5f, true);
    bullet.Get<ContactLog>()->onContact = [](ContactLog& self, const std::string&, Collider&) {
        self.scene().Destroy(self.object());
    };
    Sphere("left", {-0.5f, 0, 0}, 0.5f);
    Sphere("right", {0.5f, 0, 0}, 0.5f);
    Step(3);
    EXPECT_EQ(Count("bullet", "enter"), 1);
    // The target it hit hears the hit; the other never hears of it.
    EXPECT_EQ(Count("left", "enter") + Count("right", "enter"), 1);
    // Which target comes first is left open; the test asks the log instead of relying on an order.
    const std::string hit = Count("left", "enter") ? "left" : "right";
    EXPECT_EQ(Count("bullet", "enter", hit), 1);
    // Two entries in all, the bullet's and its target's: no second hit, no stay and no exit in the
    // later steps.
    EXPECT_EQ(g_contacts.size(), 2u);
}

// The callback changes the set of colliders while the events of the step are still being handed
// out. The changes must not disturb that step's events and show from the next one on.
TEST_F(TriggerTest, CallbacksMayDisableAndCreateColliders) {
    SceneObject& zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject& a = Sphere("a", {-1, 0, 0}, 0.5f);
    SceneObject& b = Sphere("b", {1, 0, 0}, 0.5f);
    int spawned = 0;
    zone.Get<ContactLog>()->onContact = [&](ContactLog& self, const std::string& kind, Collider& other) {
        // Without this check the spawned sphere's own enter would spawn another one, and each stay
        // would do so again.
        if (kind != "enter" || other.object().name() != "a") return;
        b.Get<SphereCollider>()->SetEnabled(false);
        // The new object is given no position and is expected to overlap the zone, which is
        // centred on the origin.
        SceneObject& s = self.scene().CreateObject("spawn");
        s.Add<SphereCollider>().radius = 0.5f;
        s.Add<ContactLog>();
        ++spawned;
    };
    (void)a;
    Step(3);
    EXPECT_EQ(spawned, 1);
    // b was touching when the step began: it hears that step's contact, then its exit.
    EXPECT_EQ(Timeline("b"), "enter zone@1 exit zone@2");
    // It was created during step 1, after that step's contacts had been found, so its first one
    // comes in step 2.
    EXPECT_EQ(Timeline("spawn"), "enter zone@2 stay zone@3");
    EXPECT_EQ(Timeline("a"), "enter zone@1 stay zone@2-3");
}

}  // namespace
}  // namespace physics_test
