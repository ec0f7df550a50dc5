/*
 * Checks how bodies move and how that movement returns to transforms, velocities and contact
 * events. Dynamic bodies are driven by gravity, set velocities and constraints; kinematic ones are
 * moved through their transform, by a Mover or by direct writes between steps. Each step is 0.02
 * s, so expected positions follow from speed times steps, with a tolerance where the solver is
 * involved and exact equality where an object must not move at all. Tests that loop over cases in
 * separate scenes clear the shared contact log between them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/PhysicsWorld.h"
#include "tests/platform/physics/PhysicsTestScene.h"

namespace physics_test {
namespace {

using BodyTest = PhysicsScene;

// The resting height is the ground top at 0.5 plus the shape's scaled half height. The sphere at
// scale 2 has radius 1 and rests at 1.5; the box at scale 3 has half height 1.5 and rests at 2.
TEST_F(BodyTest, BodiesFallAndComeToRestOnTheGround) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> addShape;
        Vec3 scale;
        float restY;  // ground top is at 0.5
    };
    const Case cases[] = {
        {"sphere", [](SceneObject& o) { o.Add<SphereCollider>().radius = 0.5f; }, {1, 1, 1}, 1.0f},
        {"scaledSphere", [](SceneObject& o) { o.Add<SphereCollider>().radius = 0.5f; }, {2, 2, 2}, 1.5f},
        {"tallBox", [](SceneObject& o) { o.Add<BoxCollider>(); }, {1, 3, 1}, 2.0f},
        {"capsule", [](SceneObject& o) { o.Add<CapsuleCollider>(); }, {1, 1, 1}, 1.5f},
        {"lyingCapsule",
         [](SceneObject& o) {
             auto& c = o.Add<CapsuleCollider>();
             // Direction 0 lays the capsule along x, so it rests on its side and its radius of 0.5
             // sets the height, not its length of 3.
             c.direction = 0;
             c.height = 3;
         },
         {1, 1, 1}, 1.0f},
    };
    Ground();
    std::vector<SceneObject*> objs;
    // Objects stand 5 apart from x = -12 to 8, far enough that even the lying capsule, 3 long,
    // cannot touch a neighbour.
    float x = -12;
    for (const Case& c : cases) {
        SceneObject& o = world.Create(c.name);
        o.transform().SetPosition({x, 5, 0});
        o.transform().SetLocalScale(c.scale);
        c.addShape(o);
        o.Add<PhysicsBody>();
        o.Add<ContactLog>();
        objs.push_back(&o);
        x += 5;
    }
    Step(150);
    for (size_t i = 0; i < objs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(objs[i]->transform().position().y, cases[i].restY, 0.03f);
        EXPECT_NEAR(glm::length(objs[i]->Get<PhysicsBody>()->velocity()), 0, 0.05f);
        // One collision in total and one with the ground: the object neither bounced into a second
        // touch nor met anything else.
        EXPECT_EQ(Count(cases[i].name, "collide"), 1);
        EXPECT_EQ(Count(cases[i].name, "collide", "ground"), 1);
    }
}

// The constraint flags combine as bits. Each case pushes along frozen axes as well as free ones
// where it has any, so that a held axis is shown to resist and a free one to go on moving.
TEST_F(BodyTest, FrozenAxesHoldPositionAndRotation) {
    struct Case {
        const char* name;
        int constraints;
        bool gravity;
        Vec3 velocity, angularVelocity;
        // A vector of flags, not a position: {1, 0, 1} holds x and z and leaves y free.
        Vec3 frozenPosition;  // 1 where that axis must not move
        bool rotationFrozen;
        bool moves;
    };
    using B = PhysicsBody;
    const Case cases[] = {
        {"noFall", B::FreezePositionY, true, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, false, true},
        {"noSlide", B::FreezePositionX | B::FreezePositionZ, false, {2, 1, 2}, {0, 0, 0}, {1, 0, 1}, false, true},
        {"noSpin", B::FreezeRotation, true, {0, 0, 0}, {1, 3, 2}, {0, 0, 0}, true, true},
        {"planted", B::FreezeAll, true, {4, 4, 4}, {1, 1, 1}, {1, 1, 1}, true, false},
    };
    std::vector<SceneObject*> objs;
    float x = -10;
    for (const Case& c : cases) {
        SceneObject& o = world.Create(c.name);
        o.transform().SetPosition({x, 5, 0});
        o.Add<BoxCollider>();
        auto& b = o.Add<PhysicsBody>();
        b.constraints = c.constraints;
        b.useGravity = c.gravity;
        b.SetVelocity(c.velocity);
        b.SetAngularVelocity(c.angularVelocity);
        objs.push_back(&o);
        x += 5;
    }
    // Must match the spacing of the loop above, which starts at x = -10 and adds 5 for each case.
    const Vec3 start[] = {{-10, 5, 0}, {-5, 5, 0}, {0, 5, 0}, {5, 5, 0}};
    Step(25);
    for (size_t i = 0; i < objs.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Transform& t = objs[i]->transform();
        for (int axis = 0; axis < 3; ++axis) {
            if (cases[i].frozenPosition[axis] == 1) {
                // Compared exactly, since a frozen axis may not drift even by a rounding error.
                EXPECT_EQ(t.position()[axis], start[i][axis]) << "axis " << axis;
            }
        }
        // After 25 steps, or 0.5 s, noFall has gone about 0.5 along x and noSlide about 0.5 along
        // y, so 0.1 clearly separates moving from held.
        EXPECT_EQ(glm::length(t.position() - start[i]) > 0.1f, cases[i].moves);
        if (cases[i].rotationFrozen) {
            // The quaternion is written w first; this is the identity rotation the object started
            // with.
            EXPECT_EQ(t.rotation(), Quat(1, 0, 0, 0));
            EXPECT_EQ(objs[i]->Get<PhysicsBody>()->angularVelocity(), Vec3(0));
        }
    }
}

TEST_F(BodyTest, APlantedBodyIsNotPushedByWhatFallsOnIt) {
    SceneObject& planted = Box("planted", {0, 3, 0}, {2, 1, 2});
    planted.Add<PhysicsBody>().constraints = PhysicsBody::FreezeAll;
    SceneObject& ball = Sphere("ball", {0.3f, 6, 0}, 0.5f);
    ball.Add<PhysicsBody>().mass = 50;
    Step(100);
    EXPECT_EQ(planted.transform().position(), Vec3(0, 3, 0));
    EXPECT_EQ(planted.transform().rotation(), Quat(1, 0, 0, 0));
    // The planted top is at 3.5, and the ball's radius of 0.5 puts its centre at 4.
    EXPECT_NEAR(ball.transform().position().y, 4.0f, 0.03f);
    EXPECT_EQ(Count("planted", "collide"), 1);
}

// Gravity is off, so 50 steps make exactly one second of travel and the position equals the
// velocity. The velocity can be read back before any step has run.
TEST_F(BodyTest, VelocitySetByCodeMovesTheBodyAndReadsBack) {
    SceneObject& o = Sphere("o", {0, 0, 0}, 0.5f);
    auto& b = o.Add<PhysicsBody>();
    b.useGravity = false;
    b.SetVelocity({3, 0, -1});
    EXPECT_EQ(b.velocity(), Vec3(3, 0, -1));
    Step(50);
    EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(o.transform().position().z, -1.0f, 1e-3f);
    EXPECT_NEAR(b.velocity().x, 3.0f, 1e-4f);
    // A transform write teleports the body; it keeps its velocity.
    o.transform().SetPosition({10, 0, 0});
    Step(1);
    // One step after the teleport the body has gone 3 * 0.02 = 0.06 further, which shows the jump
    // itself did not count as speed.
    EXPECT_NEAR(o.transform().position().x, 10.06f, 1e-3f);
}

TEST_F(BodyTest, AKinematicBodyMovedByCodePushesADynamicOne) {
    Ground();
    SceneObject& crate = Box("crate", {0, 1, 0}, {1, 1, 1});
    crate.Add<PhysicsBody>();
    // The pusher's lower face is at 0.6, clear of the ground's top at 0.5, so it touches the crate
    // without scraping along the ground.
    SceneObject& pusher = Box("pusher", {-3, 1.2f, 0}, {1, 1.2f, 2});
    pusher.Add<PhysicsBody>().isKinematic = true;
    pusher.Add<Mover>().velocity = {2, 0, 0};
    Step(100);  // the pusher ends at x = 1
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-3f);
    // The pusher's front face ends at x = 1.5, so an upright crate would be at 2 or beyond; 1.4
    // leaves room for a crate that was tipped.
    EXPECT_GT(crate.transform().position().x, 1.4f);
    // Both sides hear the kinematic body's touch (it may touch again after knocking the crate ahead).
    EXPECT_GE(Count("crate", "collide", "pusher"), 1);
    // The number of touches is not fixed, but both logs must agree on it.
    EXPECT_EQ(Count("pusher", "collide", "crate"), Count("crate", "collide", "pusher"));
}

// The velocity of a kinematic body is derived from how far its transform was moved in a step. Five
// steps at 3 give 0.3 along x.
TEST_F(BodyTest, AKinematicBodyReadsBackTheVelocityOfItsMovesByCode) {
    // Whatever colliders it has: a solid one, only a trigger (a bullet), none at all.
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> addShape;
    };
    const Case cases[] = {
        {"solid", [](SceneObject& o) { o.Add<SphereCollider>(); }},
        {"trigger", [](SceneObject& o) { o.Add<SphereCollider>().isTrigger = true; }},
        {"bare", [](SceneObject&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.engine().NewScene(c.name);
        SceneObject& o = world.Create("mover");
        c.addShape(o);
        auto& body = o.Add<PhysicsBody>();
        body.isKinematic = true;
        auto& mover = o.Add<Mover>();
        mover.velocity = {3, 0, -1};
        Step(5);
        EXPECT_NEAR(body.velocity().x, 3.0f, 1e-3f);
        EXPECT_NEAR(body.velocity().z, -1.0f, 1e-3f);
        mover.velocity = Vec3(0);
        // The Mover still writes the position, but the same one, so the velocity must fall to zero
        // within one step instead of keeping the last value.
        Step(1);
        EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 1e-4f);
        EXPECT_NEAR(o.transform().position().x, 0.3f, 1e-4f);
    }
}

TEST_F(BodyTest, AKinematicBodyLongAtRestIsSeenAtTheNextStepOnceMoved) {
    // At rest it is left alone by the simulation; a move of the body, or of a part within it,
    // must still reach the broadphase and the body's velocity at once.
    struct Case {
        const char* name;
        bool movePart;  // else the body itself
    };
    const Case cases[] = {{"body moved", false}, {"part moved", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.engine().NewScene(c.name);
        g_contacts.clear();
        g_step = 0;
        SceneObject& guard = world.Create("guard");
        auto& body = guard.Add<PhysicsBody>();
        body.isKinematic = true;
        // The arm has no body of its own and belongs to the guard's, so either one can be moved to
        // bring it into the gate.
        SceneObject& arm = Box("arm", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, false, &guard.transform());
        Box("gate", {4, 1, 0}, {1, 1, 1}, true);
        // Long enough for the body to count as resting; the empty timeline confirms that the gate
        // has seen nothing until then.
        Step(50);
        EXPECT_EQ(Timeline("gate"), "");
        if (c.movePart)
            arm.transform().SetLocalPosition({4, 1, 0});
        else
            guard.transform().SetPosition({4, 0, 0});
        Step(1);
        // Both moves put the arm at {4, 1, 0}, the gate's centre, and step 51 is the first one
        // after the move.
        EXPECT_EQ(Timeline("gate"), "enter arm@51");
        if (!c.movePart) {
            // The whole jump of 4 happens within one step of 0.02 s, which reads as a speed of
            // 200.
            EXPECT_NEAR(body.velocity().x, 4 / 0.02f, 1e-2f);
        }
    }
}

TEST_F(BodyTest, AColliderOnAChildMovesWithItsBody) {
    Ground();
    SceneObject& root = world.Create("root");
    root.transform().SetPosition({0, 5, 0});
    auto& body = root.Add<PhysicsBody>();
    // The foot is 2 to the side of the root, so without frozen rotation the body would tip over on
    // landing.
    body.constraints = PhysicsBody::FreezeRotation;
    root.Add<ContactLog>();
    SceneObject& foot = Sphere("foot", {2, 5, 0}, 0.5f, false, &root.transform());
    // The collider finds the body on its parent as soon as it is added, before any step has run.
    EXPECT_EQ(foot.Get<SphereCollider>()->attachedBody(), &body);
    Step(150);
    // Root and foot are at the same height, so the foot's resting height of 1 is also the root's.
    EXPECT_NEAR(root.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(foot.transform().position().x, 2.0f, 1e-4f);
    // The contact reaches the collider's object and the body's.
    EXPECT_EQ(Count("foot", "collide"), 1);
    EXPECT_EQ(Count("root", "collide"), 1);
}

// The shelf sinks for 10 steps, loses its body, and must then hold a falling ball as a static
// collider. Gravity is off, so its movement comes from the velocity that was set.
TEST_F(BodyTest, WithoutItsBodyAnObjectStopsAndItsColliderTurnsStatic) {
    struct Case {
        const char* name;
        // giveBack is empty for the destroyed body, which cannot be restored; the test checks it
        // before calling.
        std::function<void(PhysicsScene&, PhysicsBody&)> takeAway, giveBack;
    };
    const Case cases[] = {
        {"destroyed", [](PhysicsScene&, PhysicsBody& b) { b.scene().Destroy(b); }, nullptr},
        {"disabled", [](PhysicsScene&, PhysicsBody& b) { b.SetEnabled(false); },
         [](PhysicsScene&, PhysicsBody& b) { b.SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.engine().NewScene(c.name);
        g_contacts.clear();
        SceneObject& shelf = Box("shelf", {0, 5, 0}, {2, 0.5f, 2});
        auto& body = shelf.Add<PhysicsBody>();
        body.useGravity = false;
        body.SetVelocity({0, -1, 0});
        Step(10);
        c.takeAway(*this, body);
        Step(1);
        // Taken one step after the removal, so that the world has already dealt with the missing
        // body. From here the shelf may not move at all.
        const Vec3 held = shelf.transform().position();
        EXPECT_EQ(shelf.Get<BoxCollider>()->attachedBody(), nullptr);
        SceneObject& ball = Sphere("ball", {0, 7, 0}, 0.5f);
        ball.Add<PhysicsBody>();
        Step(100);
        EXPECT_EQ(shelf.transform().position(), held);
        // Half the shelf's height, 0.25, plus the ball's radius, 0.5, gives 0.75.
        EXPECT_NEAR(ball.transform().position().y, held.y + 0.75f, 0.03f);
        if (c.giveBack) {
            c.giveBack(*this, body);
            Step(10);
            // Ten steps at the old speed of 1 would lower it by 0.2; 0.15 leaves some margin.
            EXPECT_LT(shelf.transform().position().y, held.y - 0.15f);
        }
    }
}

TEST_F(BodyTest, ABodyStaysAwakeInATrigger) {
    // Resting bodies are never put to sleep, so a trigger keeps seeing them.
    Ground();
    // The zone spans heights 0.55 to 2.45 and so stays clear of the ground at 0.5. The unfiltered
    // timeline can then hold the crate alone, which overlaps the zone both at its start and at
    // rest.
    Box("zone", {0, 1.5f, 0}, {4, 1.9f, 4}, true);
    SceneObject& crate = Box("crate", {0, 1.5f, 0}, {1, 1, 1});
    crate.Add<PhysicsBody>();
    Step(300);
    EXPECT_EQ(Timeline("zone"), "enter crate@1 stay crate@2-300");
}

}  // namespace
}  // namespace physics_test
