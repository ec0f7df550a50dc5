#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

// Brings the enemies: on a fixed period, a wave of enemies from the "Enemy" template, each at
// a different one of its spawn points (its children) picked at random. Waves keep coming
// until StopSpawning.
class Spawner final : public Component {
public:
    static inline Ref<Spawner> Instance;

    bool IsCertainMobCount = true;  // every wave the base size; otherwise it grows with the waves
    int beginMobSpawnCount = 5;
    int maxMobCount = 255;  // bound of the growing size; also clamped to the spawn points
    int MobSpawnWaveCount = 5;  // waves per growth step
    int IncreaseMobSpawnAfterReachWave = 1;
    float WaveStartDelay = 10;  // seconds between waves, and before the first

    // No further waves come.
    void StopSpawning();

    // Enemies made so far, for run summaries.
    int spawnedCount() const { return spawned; }
    // Waves started so far.
    int wave() const { return currentWave; }
    // The game time the next wave is due (negative while none waits).
    double nextWaveTime() const { return _nextWaveAt; }

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    // Waits WaveStartDelay, or `keptWait` seconds when not negative, then starts a wave.
    Routine SpawnMobRoutine(float keptWait = -1);
    void SpawnMob();
    void HideChildMeshes();

    AssetRef<Template> enemy;
    int currentWave = 0;
    RoutineHandle SpawningMobRoutine;
    int spawned = 0;
    double _nextWaveAt = -1;
};
