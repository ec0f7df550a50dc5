#include <gtest/gtest.h>

#include <vector>

#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/EnemyChecker.h"
#include "game/combat/ShootController.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "tests/game/combat/CombatWorld.h"

namespace {

EnemyChecker& CheckerOf(Component& unit) { return *unit.object().GetInChildren<EnemyChecker>(); }
NavAgent& AgentOf(Component& unit) { return *unit.object().Get<NavAgent>(); }
bool Running(Component& unit) { return unit.object().Get<Animator>()->GetBool("IsRun"); }
// A unit that only stands and takes hits.
template <class Unit>
Unit& Still(Unit& unit) {
    CheckerOf(unit).SetEnabled(false);
    return unit;
}

class Targeting : public ::testing::Test, public CombatScene {};

TEST_F(Targeting, TheCheckersVolumeTakesTheTuningsRange) {
    Enemy& enemy = SpawnEnemy({0, 0, 0});
    GuardController& warrior = SpawnWarrior({5, 0, 0});
    world.Step();
    for (Component* unit : std::vector<Component*>{&enemy, &warrior})
        EXPECT_EQ(CheckerOf(*unit).object().Get<SphereCollider>()->radius, gm().sphereRange);
}

TEST_F(Targeting, SortingByDistanceIsStableAndLeavesTheInputAlone) {
    std::vector<Ref<Transform>> points;
    for (Vec3 p : {Vec3(0, 0, 5), Vec3(3, 0, 0), Vec3(0, 4, 3), Vec3(-3, 0, 0), Vec3(1, 0, 0)}) {
        points.emplace_back(&world.Create("P").transform());
        points.back()->SetPosition(p);
    }
    const std::vector<Ref<Transform>> input = points;

    const std::vector<Ref<Transform>> sorted = EnemyChecker::SortByDistance(points, Vec3(0));
    // 1, then 3 and 3 in input order, then 5 and 5 (the height counts) in input order.
    const size_t order[] = {4, 1, 3, 0, 2};
    ASSERT_EQ(sorted.size(), points.size());
    for (size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(sorted[i].get(), points[order[i]].get()) << i;
    EXPECT_EQ(points, input);
}

// Out of range, an enemy walks to whichever it engages: its agent's destination tells which.
TEST(TargetChoice, AnEnemyGoesForTheNearestOfBarrierWarriorAndCharacterWithTiesToTheBarrierThenTheWarrior) {
    const Vec3 barrierAt{-10, 0, 20};  // the first slot
    struct Case {
        const char* name;
        bool barrier, warrior;
        float barrierD, warriorD, playerD;
        const char* expected;
    };
    const Case cases[] = {
        {"barrier and warrior tie", true, true, 25, 25, 30, "barrier"},
        {"all three tie", true, true, 25, 25, 25, "barrier"},
        {"warrior nearest", true, true, 26, 25, 30, "warrior"},
        {"character nearest", true, true, 26, 25, 24, "player"},
        {"no barrier, warrior and character tie", false, true, 0, 25, 25, "warrior"},
        {"no barrier, character nearer", false, true, 0, 25, 24.5f, "player"},
        {"no warrior, barrier and character tie", true, false, 25, 0, 25, "barrier"},
        {"no warrior, character nearer", true, false, 25, 0, 24.5f, "player"},
        {"neither", false, false, 0, 0, 25, "player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatScene s;
        // The enemy stands south of the first slot; the others are put round it at their distances.
        const Vec3 enemyAt = barrierAt - Vec3(0, 0, c.barrier ? c.barrierD : 25);
        if (c.barrier) {
            BarrierManager::Instance->AddBarrier();
        }
        Vec3 warriorAt{0};
        if (c.warrior) {
            warriorAt = enemyAt + Vec3(-c.warriorD, 0, 0);
            Still(s.SpawnWarrior(warriorAt));
        }
        const Vec3 playerAt = enemyAt + Vec3(c.playerD, 0, 0);
        s.player().transform().SetPosition(playerAt);
        Enemy& enemy = s.SpawnEnemy(enemyAt);
        s.world.Step();

        const Vec3 expected = std::string(c.expected) == "barrier" ? barrierAt
                              : std::string(c.expected) == "warrior" ? warriorAt
                                                                     : playerAt;
        ASSERT_TRUE(AgentOf(enemy).hasDestination());
        EXPECT_LT(glm::distance(AgentOf(enemy).destination(), expected), 1e-3f);
        EXPECT_TRUE(AgentOf(enemy).enabled());
        EXPECT_TRUE(Running(enemy));
    }
}

TEST(TargetChoice, AtExactlyTheShootingDistanceAUnitShoots) {
    // The first slot stands at (-10, 0, 20); the character is far away.
    for (float d : {20.0f, 20.01f}) {
        SCOPED_TRACE(d);
        CombatScene s;
        BarrierManager::Instance->AddBarrier();
        Enemy& enemy = s.SpawnEnemy({-10, 0, 20 - d});
        s.world.Step();
        EXPECT_EQ(s.Count("Bullet"), d <= 20 ? 1u : 0u);
        EXPECT_EQ(AgentOf(enemy).enabled(), d > 20);
        EXPECT_EQ(Running(enemy), d > 20);
    }
}

TEST_F(Targeting, CoolingDownInRangeOfABarrierAnEnemyWalksOnAndKeepsTurning) {
    world.StepSeconds(18.5);  // late enough in the game for whole turns
    BarrierManager::Instance->AddBarrier();  // at (-10, 0, 20)
    Enemy& enemy = SpawnEnemy({-35, 0, 35});  // 29 from the barrier
    world.Step();
    ASSERT_TRUE(AgentOf(enemy).enabled());
    ASSERT_TRUE(Running(enemy));

    // It comes in range while its gun cools, facing away.
    enemy.object().Get<ShootController>()->CanShoot = false;
    AgentOf(enemy).SetEnabled(false);
    enemy.transform().SetPosition({-10, 0, 35});
    enemy.transform().SetRotation(Quat{1, 0, 0, 0});
    AgentOf(enemy).SetEnabled(true);
    world.Step(3);
    EXPECT_TRUE(AgentOf(enemy).enabled());
    EXPECT_TRUE(Running(enemy));
    EXPECT_EQ(Count("Bullet"), 0u);
    EXPECT_LT(enemy.transform().forward().z, -0.99f);
}

TEST_F(Targeting, NearTheCharacterAnEnemyStandsStillEveryFrameCoolingOrNot) {
    player().transform().SetPosition({0, 0, -30});
    Enemy& enemy = SpawnEnemy({0, 0, -15});
    world.Step();
    EXPECT_EQ(Count("Bullet"), 1u);
    AgentOf(enemy).SetEnabled(true);
    enemy.AnimRun(true);
    world.Step();
    EXPECT_FALSE(enemy.object().Get<ShootController>()->CanShoot);
    EXPECT_FALSE(AgentOf(enemy).enabled());
    EXPECT_FALSE(Running(enemy));
    EXPECT_EQ(Count("Bullet"), 1u);
}

TEST_F(Targeting, AnEnemyWalksToTheCharacterOnTheMeshAndShootsItDead) {
    player().transform().SetPosition({0, 0, -30});
    Enemy& enemy = SpawnEnemy({0, 0, 30});
    world.StepSeconds(1);
    EXPECT_TRUE(Running(enemy));
    EXPECT_LT(enemy.transform().position().z, 25.0f);
    // Speed 10: it reaches its range (20 short of the character) in about 4 s and stops there.
    world.StepSeconds(4);
    EXPECT_FALSE(Running(enemy));
    const float stoppedAt = glm::distance(enemy.transform().position(), player().transform().position());
    EXPECT_LE(stoppedAt, gm().shootDistance);
    EXPECT_GT(stoppedAt, gm().shootDistance - 1);
    // 5 hit points, one per shot, a shot every 2 s, 2 s of flight.
    world.StepSeconds(12);
    EXPECT_FALSE(player().IsAlive);
    EXPECT_EQ(player()._currentHp, 0);
    EXPECT_TRUE(gm().IsGameEndedForever);
}

TEST_F(Targeting, ADeadCharacterStopsTheEnemiesThatGoForIt) {
    player().transform().SetPosition({0, 0, -30});
    Enemy& enemy = SpawnEnemy({0, 0, 30});
    world.StepSeconds(0.5);
    ASSERT_TRUE(AgentOf(enemy).enabled());
    player().IsAlive = false;
    const Quat facing = enemy.transform().rotation();
    player().transform().SetPosition({20, 0, -30});
    world.Step();
    EXPECT_FALSE(AgentOf(enemy).enabled());
    EXPECT_FALSE(Running(enemy));
    EXPECT_EQ(enemy.transform().rotation(), facing);
}

TEST_F(Targeting, AnEnemyShootsABarrierDownForGoodThenGoesForTheCharacter) {
    gm().barriersHP = 2;
    BarrierManager& barriers = *BarrierManager::Instance;
    barriers.AddBarrier();
    Barrier& barrier = *barriers.ActiveBarriers.back();  // the first slot, at (-10, 0, 20)
    player().transform().SetPosition({0, 0, -30});
    Enemy& enemy = SpawnEnemy({-35, 0, 35});  // 29 from the barrier
    world.Step();
    ASSERT_LT(glm::distance(AgentOf(enemy).destination(), barrier.transform().position()), 1e-3f);

    // In range within a second; two shots two seconds apart, two seconds of flight each.
    world.StepSeconds(5);
    EXPECT_FALSE(barrier._isAlive);
    EXPECT_TRUE(barriers.ActiveBarriers.empty());
    EXPECT_FALSE(barrier.object().activeSelf());
    world.Step();
    EXPECT_LT(glm::distance(AgentOf(enemy).destination(), player().transform().position()), 1e-3f);
    EXPECT_TRUE(Running(enemy));

    // The fallen slot stays down: the next barrier goes up in the next slot.
    ASSERT_TRUE(barriers.CanAddBarrier());
    barriers.AddBarrier();
    ASSERT_EQ(barriers.ActiveBarriers.size(), 1u);
    EXPECT_NE(barriers.ActiveBarriers[0].get(), &barrier);
    EXPECT_FALSE(barrier.object().activeSelf());
}

TEST_F(Targeting, AWarriorShootsTheNearestEnemyThenTheNextOnceItIsDead) {
    GuardController& warrior = SpawnWarrior({0, 0, 0});
    world.StepSeconds(0.5);  // planted where it stands
    ASSERT_FALSE(warrior.IsMovingFightPos);
    Enemy& far = Still(SpawnEnemy({-15, 0, 0}));
    Enemy& near = Still(SpawnEnemy({0, 0, 12}));
    world.StepSeconds(1.5);  // 12 units of flight
    EXPECT_FALSE(near._isAlive);
    EXPECT_TRUE(far._isAlive);
    ASSERT_EQ(gm().EnemiesList.size(), 1u);
    world.StepSeconds(2.1);  // the cooldown, then 15 units of flight
    EXPECT_FALSE(far._isAlive);
    EXPECT_TRUE(gm().EnemiesList.empty());

    // With nobody left it stands as it is.
    const Quat facing = warrior.transform().rotation();
    world.StepSeconds(2.5);
    EXPECT_EQ(warrior.transform().rotation(), facing);
    EXPECT_EQ(Count("Bullet"), 0u);
}

TEST_F(Targeting, AWarriorTurnsToAnEnemyOutOfRangeWithoutShooting) {
    GuardController& warrior = SpawnWarrior({0, 0, 0});
    world.StepSeconds(8);  // late enough for whole turns
    Still(SpawnEnemy({25, 0, 0}));
    world.Step();
    EXPECT_NEAR(warrior.transform().forward().x, 1.0f, 1e-4);
    world.StepSeconds(2);
    EXPECT_EQ(Count("Bullet"), 0u);
    EXPECT_TRUE(warrior.object().Get<ShootController>()->CanShoot);
}

TEST_F(Targeting, AfterTheGameIsOverNobodyTurnsOrShootsAndAWalkingEnemyWalksOn) {
    GuardController& warrior = SpawnWarrior({30, 0, 0});
    player().transform().SetPosition({0, 0, -30});
    Enemy& enemy = SpawnEnemy({0, 0, 30});
    world.StepSeconds(0.5);
    ASSERT_TRUE(AgentOf(enemy).enabled());
    const Vec3 destination = AgentOf(enemy).destination();
    gm().IsGameEndedForever = true;
    player().transform().SetPosition({20, 0, -30});
    const Quat warriorFacing = warrior.transform().rotation();
    const float zBefore = enemy.transform().position().z;
    world.StepSeconds(3);
    EXPECT_EQ(AgentOf(enemy).destination(), destination);
    EXPECT_LT(enemy.transform().position().z, zBefore - 5);  // the agent carries it on
    EXPECT_TRUE(Running(enemy));
    EXPECT_EQ(warrior.transform().rotation(), warriorFacing);
    EXPECT_EQ(Count("Bullet"), 0u);
}

// Every checker takes the first of the stable sort by distance; the one-pass search must pick the
// same unit, ties, dead and absent entries included. The shooting range plays no part in it.
TEST_F(Targeting, TheNearestIsWhatTheStableSortPutsFirst) {
    struct Case {
        const char* name;
        std::vector<Vec3> at;        // in roster order; distances from the origin
        std::vector<size_t> dead;    // killed but still listed
        std::vector<size_t> absent;  // destroyed
        int expected;                // index into `at`; -1 for none
    };
    const Case cases[] = {
        {"nearest in the middle", {{0, 0, 9}, {0, 0, 3}, {0, 0, 6}}, {}, {}, 1},
        {"equal distances keep roster order", {{0, 0, 7}, {5, 0, 0}, {0, 0, -5}, {-5, 0, 0}}, {}, {}, 1},
        {"a tie made by the height", {{0, 0, 6}, {0, 4, 3}, {5, 0, 0}}, {}, {}, 1},
        {"a dead unit still listed counts", {{0, 0, 2}, {0, 0, 4}}, {0}, {}, 0},
        {"absent entries are passed over", {{0, 0, 2}, {0, 0, 4}, {0, 0, 3}}, {}, {0}, 2},
        {"an absent entry before a tie", {{0, 0, 1}, {3, 0, 0}, {0, 0, -3}}, {}, {0}, 1},
        {"all absent", {{0, 0, 1}, {0, 0, 2}}, {}, {0, 1}, -1},
        {"an empty roster", {}, {}, {}, -1},
        {"all beyond the shooting range", {{0, 0, 90}, {60, 0, 60}, {0, 0, -85}}, {}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatScene s;
        std::vector<Enemy*> units;
        std::vector<Ref<Enemy>> roster;
        for (const Vec3& p : c.at) {
            units.push_back(&Still(s.SpawnEnemy(p, false)));
            roster.emplace_back(units.back());
        }
        for (size_t i : c.dead) units[i]->TakeDamage(1000);
        for (size_t i : c.absent) s.world.scene().Destroy(units[i]->object());
        s.world.Step();
        for (size_t i = 0; i < units.size(); ++i)
            if (roster[i]) units[i]->transform().SetPosition(c.at[i]);
        for (size_t i : c.dead) ASSERT_FALSE(roster[i]->_isAlive);

        Enemy* nearest = EnemyChecker::NearestByDistance(roster, Vec3(0));
        const std::vector<Ref<Enemy>> sorted = EnemyChecker::SortByDistance(roster, Vec3(0));
        EXPECT_EQ(nearest, sorted.empty() ? nullptr : sorted.front().get());
        EXPECT_EQ(nearest, c.expected < 0 ? nullptr : units[static_cast<size_t>(c.expected)]);
    }
}

TEST_F(Targeting, AWarriorPassesOverAnEnemyGoneFromTheSceneButNotFromTheRoster) {
    GuardController& warrior = SpawnWarrior({0, 0, 0});
    world.StepSeconds(8);  // planted, and late enough for whole turns
    Enemy& gone = Still(SpawnEnemy({0, 0, 5}));
    Still(SpawnEnemy({-15, 0, 0}));
    world.scene().Destroy(gone.object());  // without dying: it stays on the roster
    world.Step();
    ASSERT_EQ(gm().EnemiesList.size(), 2u);
    EXPECT_NEAR(warrior.transform().forward().x, -1.0f, 1e-4);
    EXPECT_EQ(Count("Bullet"), 1u);
}

}  // namespace
