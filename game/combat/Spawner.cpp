#include "game/combat/Spawner.h"

#include <algorithm>
#include <vector>

#include "game/Instance.h"
#include "game/combat/Enemy.h"
#include "game/flow/GameManager.h"
#include "platform/base/Numbers.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

void Spawner::OnCreate() { ClaimInstance(Instance, *this); }

void Spawner::OnFirstFrame() {
    enemy = LoadTemplate("Enemy");
    const int points = static_cast<int>(transform().childCount());
    if (points < maxMobCount) maxMobCount = points;
    if (maxMobCount < beginMobSpawnCount) beginMobSpawnCount = maxMobCount;
    HideChildMeshes();
    // A level kept and restored waits for the wave that was due, not for a fresh delay.
    const double due = _nextWaveAt - time().gameTime();
    SpawningMobRoutine = StartRoutine(scene().restored() && due >= 0 ? SpawnMobRoutine(static_cast<float>(due))
                                                                      : SpawnMobRoutine());
}

void Spawner::StopSpawning() {
    StopRoutine(SpawningMobRoutine);
    _nextWaveAt = -1;
}

Routine Spawner::SpawnMobRoutine(float keptWait) {
    if (keptWait >= 0) {
        co_await Seconds(keptWait);
    } else {
        _nextWaveAt = time().gameTime() + WaveStartDelay;
        co_await Seconds(WaveStartDelay);
    }
    currentWave = numbers::SaturatingAdd(currentWave, 1);
    const int before = spawned;
    SpawnMob();
    engine().events().Tell("wave_started",
                           {{"wave", static_cast<double>(currentWave)}, {"enemies", static_cast<double>(spawned - before)}});
    SpawningMobRoutine = StartRoutine(SpawnMobRoutine());
}

void Spawner::SpawnMob() {
    const int n = static_cast<int>(transform().childCount());
    std::vector<int> candidates(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) candidates[static_cast<size_t>(i)] = i;
    std::vector<int> picked;
    if (n >= 1) {
        int c = beginMobSpawnCount;
        if (!IsCertainMobCount) {
            const int steps = MobSpawnWaveCount == 0 ? 0 : currentWave / MobSpawnWaveCount;
            c = std::min(maxMobCount, beginMobSpawnCount + steps * IncreaseMobSpawnAfterReachWave);
        }
        // One more than c while points are plentiful, never more than half of them.
        for (int i = 0;; ++i) {
            const int r = random().Range(0, static_cast<int>(candidates.size()));
            picked.push_back(candidates[static_cast<size_t>(r)]);
            candidates.erase(candidates.begin() + r);
            if (i >= c || i + 1 >= static_cast<int>(candidates.size())) break;
        }
    }
    if (!enemy) return;
    for (int index : picked) {
        SceneObject& made = Instantiate(*enemy, transform().child(static_cast<size_t>(index)).position(), Quat{1, 0, 0, 0});
        Enemy* unit = made.Get<Enemy>();
        if (!unit) continue;
        unit->StartEnemy(0);
        spawned = numbers::SaturatingAdd(spawned, 1);
        if (GameManager::Instance) GameManager::Instance->EnemySpawned(*unit);
    }
}

void Spawner::HideChildMeshes() {
    for (Transform* point : transform().children())
        if (auto* renderer = point->object().Get<MeshRenderer>()) renderer->SetEnabled(false);
}

void Spawner::Fields(FieldVisitor& f) {
    BD_FIELDS(f, IsCertainMobCount, beginMobSpawnCount, maxMobCount, MobSpawnWaveCount,
              IncreaseMobSpawnAfterReachWave, WaveStartDelay, enemy, currentWave);
    // Kept as a float in files, so a dump that loads back knows when its wave was due; a read
    // that brings no other value leaves the clock's own precision alone.
    float nextWave = static_cast<float>(_nextWaveAt);
    f.Field("_nextWaveAt", nextWave);
    if (nextWave != static_cast<float>(_nextWaveAt)) _nextWaveAt = nextWave;
    f.AtLeast("WaveStartDelay", WaveStartDelay, kMinRepeatPeriod);
}
