/*
 * Runs a chain of timed waves that place enemies on distinct, randomly picked child points.
 * OnFirstFrame fits the sizes to the points and starts SpawnMobRoutine, which waits, advances
 * currentWave, calls SpawnMob and then starts its own successor until the last wave. SpawnMob
 * takes the number of picks from SizeValue and each enemy's type from TypeOf; both depend on the
 * wave number, so currentWave must be advanced first. _nextWaveAt holds an absolute game time,
 * which lets a restored scene resume the wait.
 */
#include "game/combat/Spawner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/combat/Enemy.h"
#include "game/common/Instance.h"
#include "game/flow/GameManager.h"
#include "platform/base/Numbers.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"

namespace {
constexpr Color kUntinted{1, 1, 1, 1};
}  // namespace

void Spawner::OnCreate() { ClaimInstance(Instance, *this); }

int Spawner::PointCount() const {
    const int children = static_cast<int>(transform().childCount());
    return pointsInUse > 0 ? std::min(children, pointsInUse) : children;
}

void Spawner::OnFirstFrame() {
    enemy = LoadTemplate("Enemy");
    const int points = PointCount();
    // The order matters: the maximum is cut to the points first, then the base size to that
    // maximum. With 8 points, a maximum of 255 and a base of 10, both end at 8.
    if (points < maxMobCount) maxMobCount = points;
    if (maxMobCount < beginMobSpawnCount) beginMobSpawnCount = maxMobCount;
    HideChildMeshes();
    // A level kept and restored waits for the wave that was due, not for a fresh delay.
    const double due = _nextWaveAt - time().gameTime();
    // With _nextWaveAt at 40 and game time at 37, a restored scene waits 3 seconds.
    SpawningMobRoutine = StartRoutine(scene().restored() && due >= 0 ? SpawnMobRoutine(due) : SpawnMobRoutine());
}

void Spawner::StopSpawning() {
    StopRoutine(SpawningMobRoutine);
    _nextWaveAt = -1;
}

Routine Spawner::SpawnMobRoutine(double keptWait) {
    // A kept wait leaves _nextWaveAt as it was restored, since that time is still the right one.
    if (keptWait >= 0) {
        co_await Seconds(keptWait);
    } else {
        _nextWaveAt = time().gameTime() + WaveStartDelay;
        co_await Seconds(WaveStartDelay);
    }
    currentWave = numbers::SaturatingAdd(currentWave, 1);
    // The event reports enemies really made, which can be fewer than the points picked.
    const int before = spawned;
    SpawnMob();
    engine().events().Tell("wave_started",
                           {{"wave", static_cast<double>(currentWave)}, {"enemies", static_cast<double>(spawned - before)}});
    if (finished()) {
        _nextWaveAt = -1;
        co_return;
    }
    // Each wave runs in a new routine, so the handle must be replaced for StopSpawning to stop the
    // one now waiting.
    SpawningMobRoutine = StartRoutine(SpawnMobRoutine());
}

// With a base of 5, a step every 5 waves and an increase of 1, wave 12 gives 5 + 2 = 7; a
// waveGrowth of 2 makes it floor(24 / 5) = 4 steps, so 9. A MobSpawnWaveCount of 0 means no growth
// rather than a division by zero.
int Spawner::SizeValue(int k) const {
    if (IsCertainMobCount) return beginMobSpawnCount;
    // At a growth of 1 this is the integer quotient k / MobSpawnWaveCount exactly.
    const int steps = MobSpawnWaveCount == 0 ? 0
                      : waveGrowth == 1    ? k / MobSpawnWaveCount
                                           : static_cast<int>(std::floor(static_cast<double>(k) * waveGrowth / MobSpawnWaveCount));
    return std::min(maxMobCount, beginMobSpawnCount + steps * IncreaseMobSpawnAfterReachWave);
}

bool Spawner::BossWave() const { return bossType >= 0 && lastWave > 0 && currentWave == lastWave; }

// For 10 picks with a boss, a brute share of 0.3 and a runner share of 0.5, rest is 9: brutes
// round to 3 (picks 7 to 9), runners to 5 (picks 2 to 6), pick 1 is type 0 and pick 0 the boss.
int Spawner::TypeOf(int i, int n) const {
    const bool boss = BossWave();
    if (boss && i == 0) return bossType;
    // The wave's mix from its last picks backwards: brutes, then runners, then type 0.
    const int rest = n - (boss ? 1 : 0);
    const int fromEnd = n - 1 - i;
    const auto share = [&](int from, float part) {
        return from > 0 && currentWave >= from ? static_cast<int>(std::lround(part * static_cast<float>(rest))) : 0;
    };
    const int brutes = std::min(rest, share(brutesFrom, bruteShare));
    // Brutes are served first, and runners get only what is left, so shares adding up to more than
    // 1 cannot exceed the wave.
    const int runners = std::min(rest - brutes, share(runnersFrom, runnerShare));
    if (fromEnd < brutes) return 2;
    if (fromEnd < brutes + runners) return 1;
    return 0;
}

void Spawner::SpawnMob() {
    const int n = PointCount();
    std::vector<int> candidates(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) candidates[static_cast<size_t>(i)] = i;
    std::vector<int> picked;
    if (n >= 1) {
        const int c = SizeValue(currentWave);
        // One more than c while points are plentiful, never more than half of them.
        for (int i = 0;; ++i) {
            const int r = random().Range(0, static_cast<int>(candidates.size()));
            picked.push_back(candidates[static_cast<size_t>(r)]);
            // Erasing the drawn point keeps two enemies of a wave off the same point.
            candidates.erase(candidates.begin() + r);
            // Stops at c + 1 picks or once half the points, rounded up, are taken: for c = 5, 20
            // points give 6 picks and 10 points give 5. A c of 0 or less still gives one.
            if (i >= c || i + 1 >= static_cast<int>(candidates.size())) break;
        }
    }
    if (!enemy) return;
    const int count = static_cast<int>(picked.size());
    for (int i = 0; i < count; ++i) {
        const int index = picked[static_cast<size_t>(i)];
        SceneObject& made = Instantiate(*enemy, transform().child(static_cast<size_t>(index)).position(), Quat{1, 0, 0, 0});
        Enemy* unit = made.Get<Enemy>();
        if (!unit) continue;
        const int type = TypeOf(i, count);
        unit->StartEnemy(type);
        // The two factors multiply for the boss: an enemyHealth of 2 and a bossHealth of 5 give
        // 10.
        if (const float factor = enemyHealth * (i == 0 && BossWave() ? bossHealth : 1.0f); factor != 1)
            unit->ScaleHitPoints(factor);
        // A type past the end of the list, or one tinted plain white, keeps the template's
        // colours.
        if (static_cast<size_t>(type) < typeTints.size() && typeTints[static_cast<size_t>(type)] != kUntinted)
            for (MeshRenderer* r : made.GetAllInChildren<MeshRenderer>())
                if (Material* m = r->material()) m->color = typeTints[static_cast<size_t>(type)];
        spawned = numbers::SaturatingAdd(spawned, 1);
        // Told last, so the GameManager receives a unit whose type, hit points and tint are
        // already set.
        if (GameManager::Instance) GameManager::Instance->EnemySpawned(*unit);
    }
}

// Only the renderer is switched off; the points' transforms still serve as spawn positions.
void Spawner::HideChildMeshes() {
    for (Transform* point : transform().children())
        if (auto* renderer = point->object().Get<MeshRenderer>()) renderer->SetEnabled(false);
}

void Spawner::Fields(FieldVisitor& f) {
    BD_FIELDS(f, IsCertainMobCount, beginMobSpawnCount, maxMobCount, MobSpawnWaveCount,
              IncreaseMobSpawnAfterReachWave, WaveStartDelay, enemy, currentWave);
    // So a dump that loads back knows when its wave was due and how many came before.
    f.Field("_nextWaveAt", _nextWaveAt);
    f.Field("_spawned", spawned);
    f.Range("_spawned", spawned, 0, INT_MAX);
    f.AtLeast("WaveStartDelay", WaveStartDelay, kMinRepeatPeriod);
    BD_FIELDS(f, waveGrowth, pointsInUse, enemyHealth, runnersFrom, runnerShare, brutesFrom, bruteShare, lastWave,
              bossType, bossHealth, typeTints);
    f.Range("waveGrowth", waveGrowth, 0, 100);
    f.Range("enemyHealth", enemyHealth, 0.01f, 1000);
    f.Range("bossHealth", bossHealth, 0.01f, 1000);
    f.Range("runnerShare", runnerShare, 0, 1);
    f.Range("bruteShare", bruteShare, 0, 1);
}
