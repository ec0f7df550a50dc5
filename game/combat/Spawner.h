#pragma once
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

// Brings the enemies: on a fixed period, a wave of enemies from the "Enemy" template, each at
// a different one of its spawn points (its children) picked at random. Waves keep coming
// until StopSpawning, or until `lastWave` when one is set.
class Spawner final : public Component {
public:
    static inline Ref<Spawner> Instance;

    bool IsCertainMobCount = true;  // every wave the base size; otherwise it grows with the waves
    int beginMobSpawnCount = 5;
    int maxMobCount = 255;  // bound of the growing size; also clamped to the spawn points
    int MobSpawnWaveCount = 5;  // waves per growth step
    int IncreaseMobSpawnAfterReachWave = 1;
    float WaveStartDelay = 10;  // seconds between waves, and before the first

    // Beyond the fixed waves; each default keeps the waves as above.
    float waveGrowth = 1;    // pace of the growth: steps come at waves MobSpawnWaveCount / waveGrowth apart
    int pointsInUse = 0;     // the first this many spawn points take part (0: all)
    float enemyHealth = 1;   // factor on every enemy's hit points from the tuning table
    int runnersFrom = 0;     // first wave with type-1 enemies in it (0: none come)
    float runnerShare = 0;   // their share of each wave from then on
    int brutesFrom = 0;      // likewise type 2
    float bruteShare = 0;
    int lastWave = 0;        // no wave comes after this one (0: waves never stop)
    int bossType = -1;       // the last wave's first enemy is of this type (-1: no boss)
    float bossHealth = 1;    // factor on the boss's hit points
    std::vector<Color> typeTints;  // colour of each enemy type (none: as the template is)

    // No further waves come.
    void StopSpawning();

    // Enemies made so far, for run summaries.
    int spawnedCount() const { return spawned; }
    // Waves started so far.
    int wave() const { return currentWave; }
    // The last wave has come: no more will.
    bool finished() const { return lastWave > 0 && currentWave >= lastWave; }
    // The size value of wave `k` (from 1): it brings one enemy more, at most half the spawn
    // points in use, one when it is 0 or less.
    int SizeValue(int k) const;
    // The game time the next wave is due (negative while none waits).
    double nextWaveTime() const { return _nextWaveAt; }

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    // Waits WaveStartDelay, or `keptWait` seconds when not negative, then starts a wave.
    Routine SpawnMobRoutine(double keptWait = -1);
    void SpawnMob();
    void HideChildMeshes();
    int PointCount() const;
    bool BossWave() const;  // the wave now coming is the last, with a boss
    // The type of the enemy at pick `i` of a wave of `n`.
    int TypeOf(int i, int n) const;

    AssetRef<Template> enemy;
    int currentWave = 0;
    RoutineHandle SpawningMobRoutine;
    int spawned = 0;
    double _nextWaveAt = -1;
};
