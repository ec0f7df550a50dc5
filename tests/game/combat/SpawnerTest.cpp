#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/combat/Spawner.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/combat/CombatWorld.h"
#include "tests/game/flow/FieldsOf.h"

namespace {

// A spawner with `points` spawn points in a row; the game is over, so the enemies it makes
// stay where they appear (waves keep coming all the same).
struct Waves : CombatScene {
    // Points lie 2 apart in x from -39, so each has its own x by which a test can tell it from the
    // others; 40 points end at x = 39.
    explicit Waves(int points, float delay = 1) {
        gm().IsGameEndedForever = true;
        SceneObject& root = world.Create("Spawns");
        for (int i = 0; i < points; ++i) {
            SceneObject& p = world.Create("Point", &root.transform());
            p.transform().SetPosition({-39.0f + 2.0f * static_cast<float>(i), 0, 30});
            p.Add<MeshRenderer>();
        }
        spawner = &root.Add<Spawner>();
        spawner->WaveStartDelay = delay;
    }
    // Runs one more wave period and returns the enemies it brought.
    std::vector<Enemy*> NextWave() {
        // The old size marks where the new wave begins, which holds because enemies are appended
        // and none leave the list during the period.
        const size_t before = gm().EnemiesList.size();
        world.StepSeconds(spawner->WaveStartDelay);
        std::vector<Enemy*> out;
        for (size_t i = before; i < gm().EnemiesList.size(); ++i) out.push_back(gm().EnemiesList[i].get());
        return out;
    }
    Spawner* spawner = nullptr;
};

TEST(Spawner, AWaveIsOneMoreThanTheBaseSizeButNeverMoreThanHalfTheSpawnPoints) {
    struct Case {
        int points;
        int perWave;
        int clampedMax, clampedBegin;
    };
    // A wave is min(begin + 1, half the points rounded up). With 20 points that is min(6, 10) = 6,
    // with 10 it is min(6, 5) = 5, and with 3 it is min(4, 2) = 2.
    const Case cases[] = {{20, 6, 20, 5}, {10, 5, 10, 5}, {3, 2, 3, 3}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        Waves w(c.points);
        w.world.Step();
        // The first frame cuts both counts down to the number of points, so 3 points leave 3 and
        // 3.
        EXPECT_EQ(w.spawner->maxMobCount, c.clampedMax);
        EXPECT_EQ(w.spawner->beginMobSpawnCount, c.clampedBegin);
        for (int wave = 1; wave <= 3; ++wave) {
            SCOPED_TRACE(wave);
            const std::vector<Enemy*> enemies = w.NextWave();
            EXPECT_EQ(static_cast<int>(enemies.size()), c.perWave);
            // Each at its own spawn point, started with the type-0 values.
            std::set<float> xs;
            for (Enemy* e : enemies) {
                xs.insert(e->transform().position().x);
                EXPECT_EQ(e->transform().position().z, 30.0f);
                EXPECT_EQ(FieldsOf(*e)["_currentHP"], w.gm().enemyHPs[0]);
            }
            // The set drops equal x values, so matching sizes mean that no two enemies of a wave
            // shared a point.
            EXPECT_EQ(xs.size(), enemies.size());
        }
        // Waves are counted even when they bring nobody, as in the case without points.
        EXPECT_EQ(FieldsOf(*w.spawner)["currentWave"], 3);
    }
}

// The checks fall 9.95, 10.05, 19.9 and 20 seconds after the first frame, around the waves due at
// 10 and 20.
TEST(Spawner, TheFirstWaveComesOneDelayAfterTheFirstFrameAndTheNextEveryDelayAfter) {
    Waves w(4, 10);
    w.world.Step();  // the spawner's first frame
    w.world.StepSeconds(9.95);
    EXPECT_TRUE(w.gm().EnemiesList.empty());
    w.world.StepSeconds(0.1);
    EXPECT_EQ(w.gm().EnemiesList.size(), 2u);
    w.world.StepSeconds(9.85);
    EXPECT_EQ(w.gm().EnemiesList.size(), 2u);
    w.world.StepSeconds(0.1);
    EXPECT_EQ(w.gm().EnemiesList.size(), 4u);
}

TEST(Spawner, APointCanBeTakenAgainInALaterWave) {
    Waves w(2);
    w.world.Step();
    std::set<float> used;
    for (int wave = 0; wave < 12; ++wave)
        for (Enemy* e : w.NextWave()) used.insert(e->transform().position().x);
    EXPECT_EQ(used.size(), 2u);  // one per wave, from both points over the waves
    // If a point stayed taken after use, two waves would exhaust both and the total would stop at
    // 2.
    EXPECT_EQ(w.gm().EnemiesList.size(), 12u);
}

TEST(Spawner, StoppingDuringTheWaitCancelsThePendingWave) {
    Waves w(6, 2);
    w.world.Step();
    EXPECT_EQ(w.NextWave().size(), 3u);
    // Half of the 2 second wait has passed, so a wave is pending when spawning stops; the 10
    // seconds that follow would have room for several.
    w.world.StepSeconds(1);
    w.spawner->StopSpawning();
    w.world.StepSeconds(10);
    EXPECT_EQ(w.gm().EnemiesList.size(), 3u);
}

TEST(Spawner, WithoutACertainCountTheSizeGrowsEveryFewWavesUpToTheMaximum) {
    struct Case {
        int everyWaves;
        std::vector<size_t> sizes;
    };
    // Base 1, one more every 2 waves, at most 3: wave n has min(3, 1 + n / 2) + 1; a step
    // of 0 waves never grows.
    const Case cases[] = {{2, {2, 3, 3, 4, 4, 4}}, {0, {2, 2, 2, 2, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.everyWaves);
        // With 40 points the half limit is 20, so only maxMobCount caps these waves. For a step of
        // 2, wave 6 gives min(3, 1 + 3) + 1 = 4.
        Waves w(40);
        w.spawner->IsCertainMobCount = false;
        w.spawner->beginMobSpawnCount = 1;
        w.spawner->maxMobCount = 3;
        w.spawner->MobSpawnWaveCount = c.everyWaves;
        w.world.Step();
        for (size_t wave = 0; wave < c.sizes.size(); ++wave) EXPECT_EQ(w.NextWave().size(), c.sizes[wave]) << wave + 1;
    }
}

TEST(Spawner, HidesItsSpawnPointsAndASecondOneRemovesItself) {
    Waves w(3);
    SceneObject& other = w.world.Create("Other");
    other.Add<Spawner>();
    // The handle is taken before the step that destroys the object, since a plain reference could
    // not be asked afterwards whether it is still alive.
    const Ref<SceneObject> second(&other);
    w.world.Step();
    EXPECT_EQ(Spawner::Instance.get(), w.spawner);
    EXPECT_FALSE(second.alive());
    for (Transform* p : w.spawner->transform().children()) EXPECT_FALSE(p->object().Get<MeshRenderer>()->enabled());
}

// Later waves: type-1 and type-2 enemies make up their shares of a wave from their first wave
// on, counted from the last picks; the last wave's first enemy is the boss, and no wave
// follows it. Hit points carry the spawner's factor (and the boss's on top), each type its tint.
TEST(Spawner, LaterWavesMixInTheOtherTypesAndTheLastBringsABossAfterWhichNoneCome) {
    Waves w(10, 2);
    Spawner& sp = *w.spawner;
    sp.beginMobSpawnCount = 3;  // four a wave
    sp.runnersFrom = 2;
    sp.runnerShare = 0.5f;
    sp.brutesFrom = 3;
    sp.bruteShare = 0.25f;
    sp.lastWave = 4;
    sp.bossType = 2;
    sp.bossHealth = 3;
    sp.enemyHealth = 2;
    sp.typeTints = {{1, 1, 1, 1}, {1, 0.5f, 0, 1}, {0.5f, 0, 1, 1}};
    w.world.Step();
    const std::vector<int>& hp = w.gm().enemyHPs;
    // Types of each wave in pick order.
    const std::vector<std::vector<int>> types{{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 2}, {2, 1, 1, 2}};
    for (size_t k = 0; k < types.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_FALSE(sp.finished());
        const std::vector<Enemy*> wave = w.NextWave();
        ASSERT_EQ(wave.size(), types[k].size());
        for (size_t i = 0; i < wave.size(); ++i) {
            const int type = types[k][i];
            const bool boss = k == 3 && i == 0;
            EXPECT_FLOAT_EQ(wave[i]->maxHitPoints(), static_cast<float>(hp[type]) * 2 * (boss ? 3 : 1)) << i;
            EXPECT_FLOAT_EQ(wave[i]->transform().localScale().x, w.gm().enemyScales[type]) << i;
            const MeshRenderer* body = wave[i]->object().GetInChildren<MeshRenderer>();
            ASSERT_NE(body, nullptr);
            // Type 0 keeps the shared material; the others wear their tint.
            if (type == 0)
                EXPECT_EQ(body->drawnMaterial(), body->sharedMaterial());
            else
                EXPECT_EQ(body->drawnMaterial()->color, sp.typeTints[type]);
        }
    }
    EXPECT_TRUE(sp.finished());
    EXPECT_LT(sp.nextWaveTime(), 0);
    w.world.StepSeconds(10);
    EXPECT_EQ(sp.wave(), 4);
    EXPECT_EQ(w.gm().EnemiesList.size(), 16u);
}

// The pace of the growth: at 1 the rule is the integer one of the waves above, exactly; at
// other paces a step comes every MobSpawnWaveCount / pace waves. Only the first points in use
// take part, and half of them bound a wave.
TEST(Spawner, TheGrowthPaceAndThePointsInUseShapeTheWaves) {
    struct Case {
        float growth;
        int begin, every, step;
        std::vector<int> values;  // size values of waves 1 to 8
    };
    const Case cases[] = {{1, 0, 2, 1, {0, 1, 1, 2, 2, 3, 3, 4}},
                          {1, 1, 3, 2, {1, 1, 3, 3, 3, 5, 5, 5}},
                          {1.5f, 0, 2, 1, {0, 1, 2, 3, 3, 4, 5, 6}},
                          {0.5f, 0, 2, 1, {0, 0, 0, 1, 1, 1, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.growth);
        Waves w(40);
        w.spawner->IsCertainMobCount = false;
        w.spawner->beginMobSpawnCount = c.begin;
        w.spawner->MobSpawnWaveCount = c.every;
        w.spawner->IncreaseMobSpawnAfterReachWave = c.step;
        w.spawner->waveGrowth = c.growth;
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(w.spawner->SizeValue(k), c.values[static_cast<size_t>(k - 1)]) << k;
    }

    Waves w(10);
    w.spawner->pointsInUse = 4;
    w.world.Step();
    EXPECT_EQ(w.spawner->maxMobCount, 4);
    for (int k = 0; k < 3; ++k) {
        const std::vector<Enemy*> wave = w.NextWave();
        EXPECT_EQ(wave.size(), 2u);
        for (Enemy* e : wave) EXPECT_LE(e->transform().position().x, -39.0f + 2 * 3) << "a point not in use";
    }
}

}  // namespace
