/*
 * Sets a level up and keeps its shared state: free tree points, the rosters of enemies and
 * warriors, the army's positions and the end of the game. Creation clears the stored progress,
 * then the first frame loads the templates and either builds the level or, in a restored scene,
 * only schedules the missing trees. Afterwards other code drives it through calls, and the delayed
 * work (replanting, pop animations) runs in routines that wait and then look at the state again.
 * Army data lies in parallel lists that share one position index.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <limits>

#include "game/common/EventArguments.h"
#include "game/common/Instance.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/Planted.h"
#include "game/flow/PlayerDatabase.h"
#include "game/flow/UIManager.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace {
constexpr float kReplantDelay = 3;
// An absolute scale, not a share of the object's own: an object of scale 2 also starts its pop at
// 0.25.
const Vec3 kPopStartScale{0.25f, 0.25f, 0.25f};

// Removes at most one entry and keeps the order of the rest; an item that is not listed changes
// nothing.
template <class T>
void EraseFirst(std::vector<Ref<T>>& list, const Ref<T>& item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
}  // namespace

void GameManager::OnCreate() {
    ClaimInstance(Instance, *this);
    // Progress lasts one level: every load of the scene starts from the defaults, also when a
    // second manager has just destroyed itself.
    PlayerDatabase::DeleteAllKeys(engine().store());
}

void GameManager::OnFirstFrame() {
    engine().analytics().GameStarted();

    // Loaded ahead of the restored check because replanting in a kept level needs the chest
    // template too.
    chest = LoadTemplate("Chest");
    insSoldier = LoadTemplate("SoldierBoy");
    engine().time().SetTimeScale(1);
    // A level that goes on where it was kept has its trees, free spots, army and slots already.
    if (scene().restored()) return ReplantKeptTrees();

    chestSpawnposes.clear();
    allChestSpawnPoses.clear();
    if (chestsParent)
        for (Transform* point : chestsParent->children()) chestSpawnposes.emplace_back(point);
    // Copied while the list is still complete: InstantiateChest takes points out of
    // chestSpawnposes, and ReplantKeptTrees later needs the full number.
    allChestSpawnPoses = chestSpawnposes;

    if (IsVideoCoin && PlayerDatabase::Instance) PlayerDatabase::Instance->IncreaseCoin(_videoCoin);
    for (int i = 0; i < ChestSpawnCount; ++i) InstantiateChest();

    WarriorsList.clear();
    size_t slots = 0;
    if (armyTargetPosParent) {
        Transform& parent = armyTargetPosParent->transform();
        slots = parent.childCount();
        for (Transform* position : parent.children()) {
            if (position->childCount() > 0) {
                _armyTargetPos_0.push_back(position->child(0).position());
                continue;
            }
            // Its own point stands in, so every later slot keeps its own position.
            logging::Warning("army position " + position->object().path() +
                             " has no marker child; warriors sent there go to the position itself");
            _armyTargetPos_0.push_back(position->position());
        }
    }
    // One entry per army position, all empty: an empty template marks the position as free, and
    // the holder at the same index is the warrior sent there.
    _warriorsToLocate_0.assign(slots, AssetRef<Template>());
    _positionHolders.assign(slots, Ref<GuardController>());
}

void GameManager::InstantiateChest() {
    // More trees than free spawn points: the extra ones are not planted.
    if (chestSpawnposes.empty() || !chest) return;
    const int index = random().Range(0, static_cast<int>(chestSpawnposes.size()));
    Ref<Transform> point = chestSpawnposes[static_cast<size_t>(index)];
    // Taken off the free list before planting, so no second tree can be given the same point.
    chestSpawnposes.erase(chestSpawnposes.begin() + index);
    if (!point) return;
    SceneObject& tree = InstantiateAt(*chest, point->position());
    // The tree is told its point because ChestDestroyed needs that point back to free it.
    if (auto* t = tree.Get<Planted>()) t->PlantedOn(point);
}

// The trees felled and not planted again when the level was kept were waiting for their delay:
// they come back after it, counted from now.
void GameManager::ReplantKeptTrees() {
    // The target is the smaller of the wished count and the number of points. With 5 wished, 8
    // points and 3 trees standing, two routines start. A negative count is raised to 0 first,
    // since the cast to size_t would make it huge.
    const size_t planted = std::min(static_cast<size_t>(std::max(ChestSpawnCount, 0)), allChestSpawnPoses.size());
    const size_t standing = scene().FindAll<Planted>().size();
    for (size_t i = standing; i < planted; ++i) StartRoutine(delayedBoxSpawn());
}

// The point is free at once, but the new tree comes after the delay and picks among all the points
// free by then, so it may grow elsewhere.
void GameManager::ChestDestroyed(Ref<Transform> spawnPos) {
    chestSpawnposes.push_back(spawnPos);
    StartRoutine(delayedBoxSpawn());
}

Routine GameManager::delayedBoxSpawn() {
    co_await Seconds(kReplantDelay);
    InstantiateChest();
}

void GameManager::InitEnemyList() { EnemiesList.clear(); }

void GameManager::EnemySpawned(Ref<Enemy> enemy) { EnemiesList.push_back(enemy); }

void GameManager::RemoveEnemy(Ref<Enemy> enemy) { EraseFirst(EnemiesList, enemy); }

namespace {
// The entry of `table` at the stored `level`, kept inside the table.
template <class T>
T AtLevel(const std::vector<T>& table, int level) {
    // The table must not be empty, which the callers check first. With three entries, level 7
    // reads entry 2 and level -1 reads entry 0.
    return table[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(table.size()) - 1))];
}
}  // namespace

// Adds the gain over the first level, not the whole entry. With the default tables, level 2 gives
// 1 + 3 - 1 = 3, and level 0 leaves the base damage of 1.
int GameManager::WarriorShotDamageAt(int damageLevel) const {
    const int base = _warriorDamages.empty() ? 0 : _warriorDamages[0];
    return _playerDamage.empty() ? base : base + AtLevel(_playerDamage, damageLevel) - _playerDamage[0];
}

// Scales the delay by the level's entry relative to the first. With the defaults, level 2 gives
// 2.0 * 0.4 / 0.5 = 1.6 seconds. An empty table or a first entry of 0 or less returns the plain
// delay, which also avoids dividing by zero.
float GameManager::WarriorCooldownAt(int attackRateLevel) const {
    if (_playerAttackDelay.empty() || _playerAttackDelay[0] <= 0) return bulletShootDelay;
    return bulletShootDelay * AtLevel(_playerAttackDelay, attackRateLevel) / _playerAttackDelay[0];
}

// Without the switch or a player database, the stored level is not consulted and the first table
// entry stands, or 0 for an empty table.
int GameManager::WarriorShotDamage() const {
    if (!upgradesStrengthenArmy || !PlayerDatabase::Instance) return _warriorDamages.empty() ? 0 : _warriorDamages[0];
    return WarriorShotDamageAt(PlayerDatabase::Instance->GetDamageLevel());
}

float GameManager::ShotCooldown(int attackerType) const {
    // Any attacker type other than 0 gets the plain delay, whatever has been bought.
    if (attackerType != 0 || !upgradesStrengthenArmy || !PlayerDatabase::Instance) return bulletShootDelay;
    return WarriorCooldownAt(PlayerDatabase::Instance->GetAttackDelayLevel());
}

// Slots are never emptied, so once all are used every warrior goes to the first position.
size_t GameManager::FreePosition() const {
    // This only looks: a position stays free until its template entry is set, which neither this
    // method nor Enlist does. The 0 returned at the end also covers an army with no positions, so
    // it does not prove that position 0 exists.
    for (size_t i = 0; i < _warriorsToLocate_0.size(); ++i)
        if (!_warriorsToLocate_0[i]) return i;
    return 0;
}

void GameManager::Enlist(Ref<GuardController> warrior, size_t position) {
    WarriorsList.push_back(warrior);
    // A later warrior sent to the same position replaces the earlier one as holder. If A and then
    // B are sent to position 0, A's death frees nothing and B's does, given reuseFallenPositions.
    if (position < _positionHolders.size()) _positionHolders[position] = warrior;
}

void GameManager::RemoveWarrior(Ref<GuardController> warrior) {
    EraseFirst(WarriorsList, warrior);
    if (reuseFallenPositions)
        for (size_t i = 0; i < _positionHolders.size() && i < _warriorsToLocate_0.size(); ++i)
            if (_positionHolders[i] == warrior) {
                // Holder and template are cleared together: the empty template is what makes
                // FreePosition offer this position again.
                _positionHolders[i] = nullptr;
                _warriorsToLocate_0[i] = AssetRef<Template>();
            }
    if (IsPlayerDied) GameOver();
}

void GameManager::PlayerDied() {
    // Set before GameOver and never cleared here; RemoveWarrior reads it to decide whether a
    // warrior's death ends the game again.
    IsPlayerDied = true;
    GameOver();
}

void GameManager::CheckForEndGame() {
    if (IsPlayerDied) GameOver();
}

void GameManager::GameOver() {
    // The event goes out on the first call only, because the flag is set right after it. The panel
    // call below is repeated on each call.
    if (!IsGameEndedForever) engine().events().Tell("game_over");
    IsGameEndedForever = true;
    if (UIManager::Instance) UIManager::Instance->GameOver();
}

void GameManager::ReportGameEnd() { engine().analytics().GameEnded(random().Range(0, 50)); }

void GameManager::OnApplicationQuit() { ReportGameEnd(); }

void GameManager::OnApplicationPause(bool /*paused*/) { ReportGameEnd(); }

// False means only that the action is not one of the three. A known action with a bad argument
// logs a warning, starts nothing and still returns true, as the action was recognised.
bool GameManager::Invoke(const std::string& action, const std::string& argument) {
    const bool rotate = action == "AnimRotate";
    if (!rotate && action != "AnimOneScale" && action != "AnimDoubleScale") return false;
    const EventArguments args(argument);
    SceneObject* go = args.Object(0, scene());
    float duration = 0, maxScale = 0;
    Vec3 xyz{0};
    bool local = false;
    // The exact number of arguments is required: four for a turn, three for a pop. The values are
    // parsed here in full, so no animation starts from a partly read argument.
    if (!go || !args.Number(1, duration) || args.size() != (rotate ? 4u : 3u) ||
        (rotate ? !args.Vector(2, xyz) || !args.Flag(3, local) : !args.Number(2, maxScale))) {
        WarnBadArgument(object().path(), action, argument,
                        rotate ? "\"OBJECT, DURATION, X Y Z, true|false\"" : "\"OBJECT, DURATION, MAX SCALE\"");
        return true;
    }
    if (rotate) AnimRotate(*go, duration, xyz, local);
    else if (action == "AnimOneScale") AnimOneScale(*go, duration, maxScale);
    else AnimDoubleScale(*go, duration, maxScale);
    return true;
}

void GameManager::AnimOneScale(SceneObject& go, float _duration, float _maxScale) {
    StartRoutine(AnimOneScaling(Ref<SceneObject>(&go), _duration, _maxScale));
}

void GameManager::AnimDoubleScale(SceneObject& go, float _duration, float _maxScale) {
    StartRoutine(AnimDoubleScaling(Ref<SceneObject>(&go), _duration, _maxScale));
}

void GameManager::AnimRotate(SceneObject& go, float _duration, Vec3 XYZ, bool IsLocalRotate) {
    StartRoutine(AnimRotating(Ref<SceneObject>(&go), _duration, XYZ, IsLocalRotate));
}

Routine GameManager::AnimOneScaling(Ref<SceneObject> go, float _duration, float _maxScale) {
    if (!go) co_return;
    // The resting scale has to be read before the next line overwrites it. With a scale of 2 and
    // _maxScale 1.5, the object goes from 0.25 up to 3 and then back to 2, each way taking
    // _duration.
    const Vec3 S = go->transform().localScale();
    go->transform().SetLocalScale(kPopStartScale);
    scene().tweens().ScaleTo(go->transform(), S * _maxScale, _duration);
    co_await Seconds(_duration);
    // The object may have been destroyed during the wait, so the reference is tested again before
    // use.
    if (!go) co_return;
    scene().tweens().ScaleTo(go->transform(), S, _duration);
}

// Swings past the resting scale, below it and back. With scale 1, _maxScale 1.2 and _duration 0.3,
// it grows to 1.2 in 0.3 seconds, shrinks to 0.8 in 0.2, holds for 0.1 because the wait is the
// full duration, and returns to 1 in 0.2: about 0.8 seconds in all.
Routine GameManager::AnimDoubleScaling(Ref<SceneObject> go, float _duration, float _maxScale) {
    if (!go) co_return;
    const Vec3 S = go->transform().localScale();
    go->transform().SetLocalScale(kPopStartScale);
    scene().tweens().ScaleTo(go->transform(), S * _maxScale, _duration);
    co_await Seconds(_duration);
    if (!go) co_return;
    scene().tweens().ScaleTo(go->transform(), S * 4.0f / 5.0f, _duration * 2 / 3);
    co_await Seconds(_duration);
    if (!go) co_return;
    scene().tweens().ScaleTo(go->transform(), S, _duration * 2 / 3);
}

Routine GameManager::AnimRotating(Ref<SceneObject> go, float _duration, Vec3 XYZ, bool IsLocalRotate) {
    if (!go) co_return;
    // The tween carries the turn by itself at an even speed; the routine does not wait for it to
    // finish.
    scene().tweens().RotateBy(go->transform(), XYZ, _duration, IsLocalRotate, Ease::Linear);
    co_await NextFrame();
}

void GameManager::Fields(FieldVisitor& f) {
    BD_FIELDS(f, IsVideoCoin, _videoCoin, IsVideoSpawnAreaPrices, _videoSpawnPrices, IsVideoPlayerSpeed,
              _videoPlayerSpeed, IsVideoPlayerCapacity, _videoPlayerCapacity, _VideoEnemySpawnMaxWorld,
              HPBarCloseDur, barriersHP, playerSpeed, plusTextDestroyDur, beginCoin, _playerCapacity,
              _playerHP, _playerDamage, _playerAttackDelay, SellAreaDelay, _sellAreaFillSpeed,
              CollectAreaDelay, _spawnAreasFillCount, shootDistance, sphereRange, enemyHPs, enemyDamages,
              enemySpeeds, enemyScales, _warriorScales, _warriorSpeed, _warriorDamages, warriorHPs,
              minDistanceForArrive, spawnCoinCount, spawnCoinDelay, gravityMultiplier, velocityUpY,
              _woodDestroyDistance, _woodReachDur, itemPrices, upgradeShowerDuration, bulletSpeed,
              bulletShootDelay, shootEffectDur, chopDur, chopDelay);

    // Live state is listed along with the tuning: a restored level skips the setup in OnFirstFrame
    // and relies on these lists being filled already.
    BD_FIELDS(f, chestsParent, chestSpawnposes, chest, ChestSpawnCount, allChestSpawnPoses, EnemiesList,
              insSoldier, armyTargetPosParent, _armyTargetPos_0, WarriorsList, _warriorsToLocate_0,
              IsPlayerDied, IsGameEndedForever, reuseFallenPositions, upgradesStrengthenArmy);

    BD_FIELDS(f, IsVideoMobSpawnActive, _VideoEnemyIncreaseSpawnCountEverySeconds,
              _VideoEnemySpawnEverySeconds, _VideoEnemySpawnIncreaseCount, SpawnAreaDelay, enemyHPBarCloseDur,
              enemyTotalSpawned, enemyMaxSpawn, _EnemyIncreaseSpawnCountEverySeconds, _EnemySpawnEverySeconds,
              _EnemySpawnIncreaseCount, _EnemySpawnMaxWorld, armySpawnCapacity, firstArmyPrice,
              IsNormalIncreaseArmy, normalIncreaseArmy, IsMultiplyIncreaseArmy, multiplyIncreaseArmy,
              _maxWoodToAdd, _woodNextY, _meatNextY, _woodFirstFillDur, defaultBulletSpeed,
              usedBulletDownForceXZ, usedBulletDownForceY, usedBulletDur);
    // A price below 0 would pay the buyer.
    f.RangeEach("itemPrices", itemPrices, 0, std::numeric_limits<int>::max());
}
