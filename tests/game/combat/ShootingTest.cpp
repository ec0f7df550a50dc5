/*
 * Fires guns by hand in the combat scene and follows each shot through cooldown, flight and
 * impact. A shot starts either from a unit's own Shoot or from a ShootController on a bare object,
 * where the side is passed as 1 for an enemy and 0 for a warrior. The tests then step the world
 * just short of or just past a time limit and look at the gun's CanShoot, the hit points and
 * whether the bullet still exists. Bullets are looked up by object name, so a test that fires
 * several in turn clears the old one first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/BulletController.h"
#include "game/combat/ShootController.h"
#include "game/flow/PlayerDatabase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "tests/game/combat/CombatWorld.h"
#include "tests/game/flow/FieldsOf.h"

namespace {

// The CombatScene base loads the fixture and steps it once in its constructor, so the managers
// exist by the time SetUp uses them. Each test gets a new world.
class Shooting : public ::testing::Test, public CombatScene {
protected:
    // Units stand still (their checkers idle once the game is over); the tests fire for them.
    void SetUp() override { gm().IsGameEndedForever = true; }
    // Gives the first object of that name, or null. It works straight after a shot, without a step
    // in between.
    SceneObject* Bullet() {
        auto all = Named(world.scene(), "Bullet");
        return all.empty() ? nullptr : all.front();
    }
};

TEST_F(Shooting, OneShotPerCooldownAndTheRestAreDropped) {
    // Left off the roster, as only its gun matters here.
    Enemy& enemy = SpawnEnemy({0, 0, 0}, false);
    ShootController& gun = *enemy.object().Get<ShootController>();
    SceneObject& target = world.Create("Target");
    target.transform().SetPosition({0, 0, 30});

    enemy.Shoot(target);
    // Falls in the cooldown of the shot above and is dropped, not queued: one bullet and one
    // effect are counted after the step.
    enemy.Shoot(target);
    EXPECT_FALSE(gun.CanShoot);
    world.Step();
    EXPECT_EQ(Count("Bullet"), 1u);
    EXPECT_EQ(Count("ShootEffect"), 1u);

    // The muzzle effect lives shootEffectDur (1 s); the gun cools for bulletShootDelay (2 s).
    world.StepSeconds(1.05);
    EXPECT_EQ(Count("ShootEffect"), 0u);
    // About 1.9 s after the shot, just short of the 2 s cooldown.
    world.StepSeconds(0.85);
    EXPECT_FALSE(gun.CanShoot);
    enemy.Shoot(target);
    // Brings the total to about 2.05 s. The gun is ready, yet the count is still one, so the
    // request made during the cooldown was not kept for later. The first bullet is still in
    // flight, inside its five seconds.
    world.StepSeconds(0.15);
    EXPECT_TRUE(gun.CanShoot);
    EXPECT_EQ(Count("Bullet"), 1u);
    enemy.Shoot(target);
    world.Step();
    EXPECT_EQ(Count("Bullet"), 2u);
}

TEST_F(Shooting, ADeadUnitDoesNotShoot) {
    Enemy& enemy = SpawnEnemy({0, 0, 0});
    // More than enough: a single point of damage kills this enemy in the dead-target test below.
    enemy.TakeDamage(5);
    enemy.Shoot(player().object());
    world.Step();
    EXPECT_EQ(Count("Bullet"), 0u);
    // The refused shot must not start a cooldown either.
    EXPECT_TRUE(enemy.object().Get<ShootController>()->CanShoot);
}

TEST_F(Shooting, ABulletFliesFlatAtBulletSpeedForFiveSecondsThenVanishes) {
    Enemy& enemy = SpawnEnemy({0, 0, 0}, false);
    SceneObject& target = world.Create("Target");
    // West of the muzzle and high above it: the flight stays level.
    target.transform().SetPosition(enemy.FirePoint->transform().position() + Vec3(-30, 6, 0));
    enemy.Shoot(target);
    SceneObject* bullet = Bullet();
    ASSERT_NE(bullet, nullptr);
    const Vec3 start = bullet->transform().position();
    EXPECT_EQ(start, enemy.FirePoint->transform().position());
    // A handle that can be asked whether the object still exists, which the raw pointer cannot
    // once the bullet is destroyed.
    Ref<SceneObject> flying(bullet);

    world.StepSeconds(4.9);
    ASSERT_TRUE(flying.alive());
    const Vec3 travelled = flying->transform().position() - start;
    // At 10 units a second, 4.9 s carry it 49 units west. The tolerance allows for the flight
    // being counted in whole frames.
    EXPECT_NEAR(travelled.x, -49, 0.25);
    EXPECT_NEAR(travelled.y, 0, 1e-4);
    EXPECT_NEAR(travelled.z, 0, 1e-4);
    // About 5.05 s in all, just past the bullet's life.
    world.StepSeconds(0.15);
    EXPECT_FALSE(flying.alive());
}

TEST_F(Shooting, ATargetStraightOverheadLeavesTheBulletWhereItWasSpawned) {
    Enemy& enemy = SpawnEnemy({0, 0, 0}, false);
    SceneObject& target = world.Create("Target");
    // Straight up from the muzzle: with the height left out of the aim, no horizontal direction
    // remains to fly in.
    target.transform().SetPosition(enemy.FirePoint->transform().position() + Vec3(0, 8, 0));
    enemy.Shoot(target);
    Ref<SceneObject> bullet(Bullet());
    ASSERT_TRUE(bullet.alive());
    const Vec3 start = bullet->transform().position();
    // Long enough for a moving bullet to travel 20 units, yet well inside the five seconds it
    // lives.
    world.StepSeconds(2);
    ASSERT_TRUE(bullet.alive());
    EXPECT_EQ(bullet->transform().position(), start);
}

TEST_F(Shooting, WarriorBulletsGoOnTheirOwnLayerAndEnemyBulletsKeepTheTemplates) {
    // Read from the template itself, so the enemy half of the test follows a change of layer
    // there.
    const int templateLayer = Load("Bullet")->document["objects"][0].value("layer", 0);
    SceneObject& target = world.Create("Target");
    target.transform().SetPosition({0, 0, 30});
    SpawnEnemy({-20, 0, 0}, false).Shoot(target);
    ASSERT_NE(Bullet(), nullptr);
    EXPECT_EQ(Bullet()->layer(), templateLayer);
    // The enemy's bullet has to be gone first, or Bullet() could return it again in place of the
    // warrior's.
    world.scene().Destroy(*Bullet());
    world.Step();
    SpawnWarrior({20, 0, 0}, false).Shoot(target);
    ASSERT_NE(Bullet(), nullptr);
    EXPECT_EQ(Bullet()->layer(), 15);
}

// A bullet of each side fired at each kind of thing standing in its way: it damages only the
// other side, through a child collider too, and is gone after a hit.
TEST_F(Shooting, ABulletHitsOnlyTheOtherSideByTag) {
    struct Hit {
        const char* name;
        std::function<SceneObject&(Vec3)> place;  // puts the thing at a point, returns it
        std::function<float()> health;
    };
    // Filled by a target's place function and read by its health function through the captured
    // references, so place must run first.
    Enemy* enemy = nullptr;
    GuardController* warrior = nullptr;
    Barrier* barrier = nullptr;
    const auto hp = [](Component& c) { return FieldsOf(c)["_currentHP"].get<float>(); };
    // Only a child collider tagged as the unit's trigger is left to be touched.
    const auto viaChild = [](Component& unit, const char* tag) {
        // With the unit's own capsule off, a hit can only come through the child, and the damage
        // must still reach the unit above it.
        unit.object().Get<CapsuleCollider>()->SetEnabled(false);
        SceneObject& child = unit.scene().CreateObject("HitBox", &unit.transform());
        child.SetTag(tag);
        // The same height as the gun's muzzle below, so the level flight meets the middle of the
        // box.
        child.transform().SetLocalPosition({0, 0.9f, 0});
        child.Add<BoxCollider>();
    };
    const Hit targets[] = {
        {"enemy", [&](Vec3 at) -> SceneObject& { enemy = &SpawnEnemy(at, false); return enemy->object(); },
         [&] { return hp(*enemy); }},
        {"enemy trigger", [&](Vec3 at) -> SceneObject& {
             enemy = &SpawnEnemy(at, false);
             viaChild(*enemy, "EnemyTrigger");
             return enemy->object(); },
         [&] { return hp(*enemy); }},
        {"warrior", [&](Vec3 at) -> SceneObject& { warrior = &SpawnWarrior(at, false); return warrior->object(); },
         [&] { return hp(*warrior); }},
        {"warrior trigger", [&](Vec3 at) -> SceneObject& {
             warrior = &SpawnWarrior(at, false);
             viaChild(*warrior, "WarriorTrigger");
             return warrior->object(); },
         [&] { return hp(*warrior); }},
        {"player", [&](Vec3 at) -> SceneObject& { player().transform().SetPosition(at); return player().object(); },
         [&] { return static_cast<float>(player()._currentHp); }},
        {"barrier", [&](Vec3 at) -> SceneObject& {
             // Two cases use a barrier, each raising a new one, which the three slots allow since
             // two may stand at once. The newest is last in the list and is moved into the line of
             // fire.
             BarrierManager::Instance->AddBarrier();
             barrier = BarrierManager::Instance->ActiveBarriers.back().get();
             barrier->transform().SetPosition(at);
             return barrier->object(); },
         [&] { return hp(*barrier); }},
    };
    struct Case {
        int side;  // attacker type
        const char* target;
        bool hit;
    };
    // Both directions of each pairing that matters: a side's bullet must hurt the other side and
    // pass through its own.
    const Case cases[] = {{1, "enemy", false},  {1, "warrior", true},        {1, "warrior trigger", true},
                          {1, "player", true},  {1, "barrier", true},        {0, "enemy", true},
                          {0, "enemy trigger", true}, {0, "warrior", false}, {0, "player", false},
                          {0, "barrier", false}};
    float x = -30;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + (c.side ? " by an enemy bullet" : " by a warrior bullet"));
        const Hit* t = nullptr;
        for (const Hit& h : targets)
            if (std::string(h.name) == c.target) t = &h;
        ASSERT_NE(t, nullptr);
        const Vec3 at{x, 0, 10};
        // Each case gets its own lane 6 units further east, from -30 to 24, so targets left
        // standing by earlier cases are not in the way.
        x += 6;
        t->place(at);
        world.Step(2);
        // Read after the target has settled and just before the shot, so the difference below is
        // this bullet's doing alone. It also copes with the character, which is used twice and has
        // already lost a point the second time.
        const float before = t->health();

        SceneObject& gun = world.Create("Gun");
        // Five units in front of the target, which a bullet at 10 units a second covers in half a
        // second. The full second stepped below lets a bullet that passes through get beyond the
        // target while still within its five-second life.
        gun.transform().SetPosition(at + Vec3(0, 0.9f, -5));
        ShootController& shooter = gun.Add<ShootController>();
        SceneObject& aim = world.Create("Aim");
        aim.transform().SetPosition(at);
        shooter.Shoot({0, 0, 1}, gun.transform().position(), {1, 0, 0}, Quat{1, 0, 0, 0}, c.side, aim.transform());
        Ref<SceneObject> bullet(Bullet());
        ASSERT_TRUE(bullet.alive());
        world.StepSeconds(1);

        EXPECT_EQ(before - t->health(), c.hit ? 1.0f : 0.0f);
        // A bullet is spent exactly when it does damage; one that passes through its own side
        // flies on.
        EXPECT_EQ(bullet.alive(), !c.hit);
        // A bullet that did not hit is still flying and would be picked up by Bullet() in the next
        // case.
        if (bullet) world.scene().Destroy(*bullet);
        world.Step();
    }
}

TEST_F(Shooting, ABulletTouchingTwoCollidersOfTheCharacterHitsOnce) {
    // The character's solid capsule and its wider trigger volume are met in the same step.
    SceneObject& gun = world.Create("Gun");
    // Inside the character, so the bullet is within reach of both colliders from the start.
    gun.transform().SetPosition(player().transform().position() + Vec3(0, 0.9f, 0));
    ShootController& shooter = gun.Add<ShootController>();
    shooter.Shoot({0, 0, 1}, gun.transform().position(), {1, 0, 0}, Quat{1, 0, 0, 0}, 1, player().transform());
    world.StepSeconds(0.5);
    // One hit takes the 5 hit points to 4; counting both colliders would leave 3.
    EXPECT_EQ(player()._currentHp, 4);
    EXPECT_EQ(Count("Bullet"), 0u);
}

TEST_F(Shooting, ABulletIsSpentOnADeadTargetToo) {
    Enemy& enemy = SpawnEnemy({0, 0, 10}, false);
    // The one point kills it before the gun fires, so the later shot meets a body that is already
    // dead.
    enemy.TakeDamage(1);
    ASSERT_FALSE(enemy._isAlive);
    // The dead body keeps its tag on a child hit box that is still there.
    SceneObject& child = world.Create("HitBox", &enemy.transform());
    child.SetTag("EnemyTrigger");
    child.transform().SetLocalPosition({0, 0.9f, 0});
    child.Add<BoxCollider>();
    world.Step();
    SceneObject& gun = world.Create("Gun");
    gun.transform().SetPosition({0, 0.9f, 5});
    gun.Add<ShootController>().Shoot({0, 0, 1}, gun.transform().position(), {1, 0, 0}, Quat{1, 0, 0, 0}, 0,
                                     enemy.transform());
    world.StepSeconds(1);
    EXPECT_EQ(Count("Bullet"), 0u);
    // The second hit takes nothing further: the value stays at zero and does not drop to minus
    // one.
    EXPECT_EQ(FieldsOf(enemy)["_currentHP"], 0.0);
    EXPECT_EQ(Count("TakeDamage_1"), 1u);  // only the killing hit's effect
}

// The damage and attack-rate levels change a warrior's shot only when the upgrades strengthen
// the army: by default every level deals the first damage and cools the base 2 s; switched on,
// damage 1, 2, 3 and 2, 1.8, 1.6 s by level. An enemy's gun keeps its cooldown either way.
TEST_F(Shooting, UpgradesActOnTheWarriorsShotsOnlyWhenSwitchedOn) {
    // Set before any enemy is spawned. With 100 points the strongest shot, 3 damage, does not
    // kill, so the whole damage shows in the difference.
    gm().enemyHPs = {100, 100, 100};
    struct Case {
        bool on;
        int level;
        float damage;
        double cooldown;
    };
    const Case cases[] = {{false, 0, 1, 2.0}, {false, 1, 1, 2.0}, {false, 2, 1, 2.0},
                          {true, 0, 1, 2.0},  {true, 1, 2, 1.8},  {true, 2, 3, 1.6}};
    PlayerDatabase& db = *PlayerDatabase::Instance;
    float x = -30;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on ? "on" : "off") + " at level " + std::to_string(c.level));
        gm().upgradesStrengthenArmy = c.on;
        // The change is relative, so the current level is subtracted: going from level 2 in the
        // third case to level 0 in the fourth passes -2.
        db.ChangeDamageLevel(c.level - db.GetDamageLevel());
        db.ChangeAttackDelayLevel(c.level - db.GetAttackDelayLevel());
        ASSERT_EQ(db.GetDamageLevel(), c.level);
        Enemy& enemy = SpawnEnemy({x, 0, 10}, false);
        GuardController& warrior = SpawnWarrior({x, 0, 0}, false);
        SceneObject& enemyTarget = world.Create("Aim");
        // Far beyond the enemy on the side away from the warrior, so the enemy's shot flies off
        // without hitting the warrior.
        enemyTarget.transform().SetPosition({x, 0, 60});
        x += 12;
        world.Step(2);
        const float before = FieldsOf(enemy)["_currentHP"].get<float>();

        ShootController& gun = *warrior.object().Get<ShootController>();
        ShootController& enemyGun = *enemy.object().Get<ShootController>();
        warrior.Shoot(enemy.object());
        enemy.Shoot(enemyTarget);
        // Checked 0.05 s on either side of the expected moment: for 1.8 s the gun must still cool
        // at 1.75 s and be ready at 1.85 s.
        world.StepSeconds(c.cooldown - 0.05);
        EXPECT_FALSE(gun.CanShoot);
        world.StepSeconds(0.1);
        EXPECT_TRUE(gun.CanShoot);
        // The enemy's gun cools for 2 s whatever the level. At this point 2.05 s have passed in
        // the 2 s cases, so it is ready, but only 1.85 or 1.65 s in the faster ones, so it is not.
        EXPECT_EQ(enemyGun.CanShoot, c.cooldown > 1.9);
        // Tops the elapsed time up to about 2.1 s in each case, past the enemy gun's 2 s.
        world.StepSeconds(2.05 - c.cooldown);
        EXPECT_TRUE(enemyGun.CanShoot);
        // The 10 units between the two take about a second, so the warrior's bullet has landed by
        // now. Only one was fired, so the loss is the damage of a single shot.
        EXPECT_FLOAT_EQ(before - FieldsOf(enemy)["_currentHP"].get<float>(), c.damage);
    }
}

}  // namespace
