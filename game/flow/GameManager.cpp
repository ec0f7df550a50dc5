#include "game/flow/GameManager.h"

#include <algorithm>

#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/economy/Tree.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace {
constexpr float kReplantDelay = 3;
constexpr float kSpawnPopDuration = 0.5f;
constexpr float kSpawnPopScale = 1.5f;
const Vec3 kPopStartScale{0.25f, 0.25f, 0.25f};

template <class T>
void EraseFirst(std::vector<Ref<T>>& list, T& item) {
    auto it = std::find(list.begin(), list.end(), Ref<T>(&item));
    if (it != list.end()) list.erase(it);
}
}  // namespace

void GameManager::OnCreate() {
    if (!Instance)
        Instance = this;
    else
        Destroy(object());
    // Progress lasts one level: every load of the scene starts from the defaults.
    PlayerDatabase::DeleteAllKeys(engine().store());
}

void GameManager::OnFirstFrame() {
    engine().analytics().GameStarted();

    chestSpawnposes.clear();
    allChestSpawnPoses.clear();
    if (chestsParent)
        for (Transform* point : chestsParent->children()) chestSpawnposes.emplace_back(point);
    allChestSpawnPoses = chestSpawnposes;

    chest = LoadTemplate("Chest");
    if (IsVideoCoin && PlayerDatabase::Instance) PlayerDatabase::Instance->IncreaseCoin(_videoCoin);
    engine().time().SetTimeScale(1);
    for (int i = 0; i < ChestSpawnCount; ++i) InstantiateChest();

    insSoldier = LoadTemplate("SoldierBoy");
    WarriorsList.clear();
    size_t slots = 0;
    if (armyTargetPosParent) {
        Transform& parent = armyTargetPosParent->transform();
        slots = parent.childCount();
        for (Transform* position : parent.children())
            if (position->childCount() > 0) _armyTargetPos_0.push_back(position->child(0).position());
    }
    _warriorsToLocate_0.assign(slots, AssetRef<Template>());
    SpawnArmy();
}

void GameManager::InstantiateChest() {
    // More trees than free spawn points: the extra ones are not planted.
    if (chestSpawnposes.empty() || !chest) return;
    const int index = random().Range(0, static_cast<int>(chestSpawnposes.size()));
    Ref<Transform> point = chestSpawnposes[static_cast<size_t>(index)];
    chestSpawnposes.erase(chestSpawnposes.begin() + index);
    if (!point) return;
    SceneObject& tree = InstantiateAt(*chest, point->position());
    if (auto* t = tree.Get<Tree>()) t->mySpawntransform = point;
}

void GameManager::ChestDestroyed(Ref<Transform> spawnPos) {
    chestSpawnposes.push_back(spawnPos);
    StartRoutine(delayedBoxSpawn());
}

Routine GameManager::delayedBoxSpawn() {
    co_await Seconds(kReplantDelay);
    InstantiateChest();
}

void GameManager::InitEnemyList() { EnemiesList.clear(); }

void GameManager::EnemySpawned(Enemy& _enemy) { EnemiesList.emplace_back(&_enemy); }

void GameManager::RemoveEnemy(Enemy& _warrior) { EraseFirst(EnemiesList, _warrior); }

void GameManager::SpawnWarrior(int _type, Vec3 _pos, bool /*IsBeginning*/) {
    // One slot always stays over: with N fight positions at most N - 1 warriors stand.
    if (WarriorsList.size() + 1 >= _warriorsToLocate_0.size()) return;
    if (!insSoldier) return;

    SceneObject& warrior = InstantiateAt(*insSoldier, _pos);
    // Slots are never emptied, so once all are used every warrior goes to the first position.
    size_t slot = 0;
    for (size_t i = 0; i < _warriorsToLocate_0.size(); ++i)
        if (!_warriorsToLocate_0[i]) {
            slot = i;
            break;
        }
    if (auto* guard = warrior.Get<GuardController>()) {
        if (slot < _armyTargetPos_0.size()) guard->StartMe(_type, _armyTargetPos_0[slot]);
        WarriorsList.emplace_back(guard);
    }
    _warriorsToLocate_0[slot] = insSoldier;
    StartRoutine(AnimOneScaling(Ref<SceneObject>(&warrior), kSpawnPopDuration, kSpawnPopScale));
    if (FeedbackManager::Instance) FeedbackManager::Instance->Loot().play(warrior.transform());
}

void GameManager::SpawnArmy() {
    const int count = PlayerDatabase::Instance ? PlayerDatabase::Instance->GetActiveArmyMembers() : 0;
    for (int i = 0; i < count; ++i) SpawnWarrior(0, Vec3(1, 1, 1), false);
}

void GameManager::RemoveWarrior(GuardController& _warrior) {
    EraseFirst(WarriorsList, _warrior);
    if (IsPlayerDied) GameOver();
}

void GameManager::PlayerDied() {
    IsPlayerDied = true;
    GameOver();
}

void GameManager::CheckForEndGame() {
    if (IsPlayerDied) GameOver();
}

void GameManager::GameOver() {
    IsGameEndedForever = true;
    if (UIManager::Instance) UIManager::Instance->GameOver();
}

void GameManager::ReportGameEnd() { engine().analytics().GameEnded(random().Range(0, 50)); }

void GameManager::OnApplicationQuit() { ReportGameEnd(); }

void GameManager::OnApplicationPause(bool /*paused*/) { ReportGameEnd(); }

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
    const Vec3 S = go->transform().localScale();
    go->transform().SetLocalScale(kPopStartScale);
    scene().tweens().ScaleTo(go->transform(), S * _maxScale, _duration);
    co_await Seconds(_duration);
    if (!go) co_return;
    scene().tweens().ScaleTo(go->transform(), S, _duration);
}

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
    scene().tweens().RotateBy(go->transform(), XYZ, _duration, IsLocalRotate, Ease::Linear);
    co_await NextFrame();
}

void GameManager::Fields(FieldVisitor& f) {
    f.Field("IsVideoCoin", IsVideoCoin);
    f.Field("_videoCoin", _videoCoin);
    f.Field("IsVideoSpawnAreaPrices", IsVideoSpawnAreaPrices);
    f.Field("_videoSpawnPrices", _videoSpawnPrices);
    f.Field("IsVideoPlayerSpeed", IsVideoPlayerSpeed);
    f.Field("_videoPlayerSpeed", _videoPlayerSpeed);
    f.Field("IsVideoPlayerCapacity", IsVideoPlayerCapacity);
    f.Field("_videoPlayerCapacity", _videoPlayerCapacity);
    f.Field("_VideoEnemySpawnMaxWorld", _VideoEnemySpawnMaxWorld);
    f.Field("HPBarCloseDur", HPBarCloseDur);
    f.Field("barriersHP", barriersHP);
    f.Field("playerSpeed", playerSpeed);
    f.Field("plusTextDestroyDur", plusTextDestroyDur);
    f.Field("beginCoin", beginCoin);
    f.Field("_playerCapacity", _playerCapacity);
    f.Field("_playerHP", _playerHP);
    f.Field("_playerDamage", _playerDamage);
    f.Field("_playerAttackDelay", _playerAttackDelay);
    f.Field("SellAreaDelay", SellAreaDelay);
    f.Field("_sellAreaFillSpeed", _sellAreaFillSpeed);
    f.Field("CollectAreaDelay", CollectAreaDelay);
    f.Field("_spawnAreasFillCount", _spawnAreasFillCount);
    f.Field("shootDistance", shootDistance);
    f.Field("sphereRange", sphereRange);
    f.Field("enemyHPs", enemyHPs);
    f.Field("enemyDamages", enemyDamages);
    f.Field("enemySpeeds", enemySpeeds);
    f.Field("enemyScales", enemyScales);
    f.Field("_warriorScales", _warriorScales);
    f.Field("_warriorSpeed", _warriorSpeed);
    f.Field("_warriorDamages", _warriorDamages);
    f.Field("warriorHPs", warriorHPs);
    f.Field("minDistanceForArrive", minDistanceForArrive);
    f.Field("spawnCoinCount", spawnCoinCount);
    f.Field("spawnCoinDelay", spawnCoinDelay);
    f.Field("gravityMultiplier", gravityMultiplier);
    f.Field("velocityUpY", velocityUpY);
    f.Field("_woodDestroyDistance", _woodDestroyDistance);
    f.Field("_woodReachDur", _woodReachDur);
    f.Field("itemPrices", itemPrices);
    f.Field("upgradeShowerDuration", upgradeShowerDuration);
    f.Field("bulletSpeed", bulletSpeed);
    f.Field("bulletShootDelay", bulletShootDelay);
    f.Field("shootEffectDur", shootEffectDur);
    f.Field("chopDur", chopDur);
    f.Field("chopDelay", chopDelay);

    f.Field("chestsParent", chestsParent);
    f.Field("chestSpawnposes", chestSpawnposes);
    f.Field("chest", chest);
    f.Field("ChestSpawnCount", ChestSpawnCount);
    f.Field("allChestSpawnPoses", allChestSpawnPoses);
    f.Field("EnemiesList", EnemiesList);
    f.Field("insSoldier", insSoldier);
    f.Field("armyTargetPosParent", armyTargetPosParent);
    f.Field("_armyTargetPos_0", _armyTargetPos_0);
    f.Field("WarriorsList", WarriorsList);
    f.Field("_warriorsToLocate_0", _warriorsToLocate_0);
    f.Field("IsPlayerDied", IsPlayerDied);
    f.Field("IsGameEndedForever", IsGameEndedForever);

    f.Field("IsVideoMobSpawnActive", IsVideoMobSpawnActive);
    f.Field("_VideoEnemyIncreaseSpawnCountEverySeconds", _VideoEnemyIncreaseSpawnCountEverySeconds);
    f.Field("_VideoEnemySpawnEverySeconds", _VideoEnemySpawnEverySeconds);
    f.Field("_VideoEnemySpawnIncreaseCount", _VideoEnemySpawnIncreaseCount);
    f.Field("SpawnAreaDelay", SpawnAreaDelay);
    f.Field("enemyHPBarCloseDur", enemyHPBarCloseDur);
    f.Field("enemyTotalSpawned", enemyTotalSpawned);
    f.Field("enemyMaxSpawn", enemyMaxSpawn);
    f.Field("_EnemyIncreaseSpawnCountEverySeconds", _EnemyIncreaseSpawnCountEverySeconds);
    f.Field("_EnemySpawnEverySeconds", _EnemySpawnEverySeconds);
    f.Field("_EnemySpawnIncreaseCount", _EnemySpawnIncreaseCount);
    f.Field("_EnemySpawnMaxWorld", _EnemySpawnMaxWorld);
    f.Field("armySpawnCapacity", armySpawnCapacity);
    f.Field("firstArmyPrice", firstArmyPrice);
    f.Field("IsNormalIncreaseArmy", IsNormalIncreaseArmy);
    f.Field("normalIncreaseArmy", normalIncreaseArmy);
    f.Field("IsMultiplyIncreaseArmy", IsMultiplyIncreaseArmy);
    f.Field("multiplyIncreaseArmy", multiplyIncreaseArmy);
    f.Field("_maxWoodToAdd", _maxWoodToAdd);
    f.Field("_woodNextY", _woodNextY);
    f.Field("_meatNextY", _meatNextY);
    f.Field("_woodFirstFillDur", _woodFirstFillDur);
    f.Field("defaultBulletSpeed", defaultBulletSpeed);
    f.Field("usedBulletDownForceXZ", usedBulletDownForceXZ);
    f.Field("usedBulletDownForceY", usedBulletDownForceY);
    f.Field("usedBulletDur", usedBulletDur);
}
