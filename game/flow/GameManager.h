#pragma once
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Enemy;
class GuardController;
// The rosters hold units of game/combat, a floor above: their reference kinds are made there.
BD_REF_KIND_ELSEWHERE(Enemy);
BD_REF_KIND_ELSEWHERE(GuardController);

// The level's central manager and the owner of the tuning table: it starts the level, keeps
// the trees replanted, holds the rosters of live enemies and warriors, places new warriors on
// free army positions and marks the end of the game. Every balance value is read from here
// at the moment of use.
class GameManager final : public Component {
public:
    static inline Ref<GameManager> Instance;

    // --- Tuning ---
    bool IsVideoCoin = false;
    int _videoCoin = 250;
    bool IsVideoSpawnAreaPrices = false;
    std::vector<int> _videoSpawnPrices{2, 3, 4};
    bool IsVideoPlayerSpeed = false;
    float _videoPlayerSpeed = 10.0f;
    bool IsVideoPlayerCapacity = false;
    int _videoPlayerCapacity = 50;
    int _VideoEnemySpawnMaxWorld = 25;
    float HPBarCloseDur = 1.75f;
    float barriersHP = 20.0f;
    std::vector<float> playerSpeed{7.0f, 8.0f, 10.0f};
    float plusTextDestroyDur = 1.0f;
    int beginCoin = 100;
    std::vector<int> _playerCapacity{40, 50, 60};
    std::vector<int> _playerHP{5, 10, 15};
    std::vector<int> _playerDamage{1, 2, 3};
    std::vector<float> _playerAttackDelay{0.5f, 0.45f, 0.4f};
    float SellAreaDelay = 0.25f;
    float _sellAreaFillSpeed = 1.0f;
    float CollectAreaDelay = 0.25f;
    std::vector<int> _spawnAreasFillCount{5, 10, 15};
    float shootDistance = 20.0f;
    float sphereRange = 40.0f;
    std::vector<int> enemyHPs{1, 3, 5};
    std::vector<int> enemyDamages{1, 2, 5};
    std::vector<float> enemySpeeds{10.0f, 15.0f, 6.0f};
    std::vector<float> enemyScales{1.0f, 1.2f, 3.0f};
    std::vector<float> _warriorScales{0.75f, 1.25f, 3.0f};
    std::vector<float> _warriorSpeed{5.0f, 4.0f, 3.0f};
    std::vector<int> _warriorDamages{1, 2, 5};
    std::vector<float> warriorHPs{2.0f, 5.0f, 8.0f};
    float minDistanceForArrive = 1.0f;
    int spawnCoinCount = 8;
    float spawnCoinDelay = 0.1f;
    float gravityMultiplier = 5.0f;
    float velocityUpY = 5.0f;
    float _woodDestroyDistance = 2.0f;
    float _woodReachDur = 0.25f;
    std::vector<int> itemPrices{5, 10, 25, 100};
    float upgradeShowerDuration = 3.0f;
    float bulletSpeed = 10.0f;
    float bulletShootDelay = 2.0f;
    float shootEffectDur = 1.0f;
    float chopDur = 1.25f;
    float chopDelay = 0.25f;

    // --- Scene references and live state ---
    Ref<Transform> chestsParent;                  // its children are the tree spawn points
    std::vector<Ref<Transform>> chestSpawnposes;  // spawn points that hold no tree
    AssetRef<Template> chest;                     // the "Chest" template
    int ChestSpawnCount = 5;
    std::vector<Ref<Transform>> allChestSpawnPoses;
    std::vector<Ref<Enemy>> EnemiesList;          // live enemies, in order of arrival
    AssetRef<Template> insSoldier;                // the "SoldierBoy" template
    Ref<SceneObject> armyTargetPosParent;         // each child's first child marks a fight position
    std::vector<Vec3> _armyTargetPos_0;
    std::vector<Ref<GuardController>> WarriorsList;  // live warriors, in order of spawning
    std::vector<AssetRef<Template>> _warriorsToLocate_0;  // one slot per fight position; filled stays used
    bool IsPlayerDied = false;
    bool IsGameEndedForever = false;
    // A fallen warrior's fight position is handed out again (off: each is used once, and then
    // every new warrior goes to the first).
    bool reuseFallenPositions = false;
    // The damage and attack-rate levels bought in the shop act on the warriors' shots (off:
    // they are bought and shown, and change nothing in a fight).
    bool upgradesStrengthenArmy = false;

    // --- Tuning values that no behaviour reads, kept as data ---
    bool IsVideoMobSpawnActive = false;
    float _VideoEnemyIncreaseSpawnCountEverySeconds = 60.0f;
    float _VideoEnemySpawnEverySeconds = 3.0f;
    int _VideoEnemySpawnIncreaseCount = 3;
    float SpawnAreaDelay = 0.25f;
    float enemyHPBarCloseDur = 1.0f;
    int enemyTotalSpawned = 0;
    int enemyMaxSpawn = 0;
    float _EnemyIncreaseSpawnCountEverySeconds = 60.0f;
    float _EnemySpawnEverySeconds = 3.0f;
    int _EnemySpawnIncreaseCount = 3;
    std::vector<int> _EnemySpawnMaxWorld{50, 100, 200, 400};
    std::vector<int> armySpawnCapacity{20, 100};
    int firstArmyPrice = 20;
    bool IsNormalIncreaseArmy = true;
    int normalIncreaseArmy = 20;
    bool IsMultiplyIncreaseArmy = false;
    std::vector<int> multiplyIncreaseArmy{100, 200};
    int _maxWoodToAdd = 35;
    float _woodNextY = 0.17f;
    float _meatNextY = 0.17f;
    float _woodFirstFillDur = 0.45f;
    float defaultBulletSpeed = 55.0f;
    int usedBulletDownForceXZ = 3;
    int usedBulletDownForceY = 5;
    float usedBulletDur = 5.0f;

    // A felled tree hands back its spawn point; a new tree is planted 3 seconds later.
    void ChestDestroyed(Ref<Transform> spawnPos);
    void ReplantKeptTrees();
    // Plants one tree on a random free spawn point; does nothing when none is free.
    void InstantiateChest();

    // The enemy roster: a new enemy joins at the end, a dying one leaves.
    void InitEnemyList();
    void EnemySpawned(Ref<Enemy> enemy);
    void RemoveEnemy(Ref<Enemy> enemy);

    // The army's roster; game/combat/Army.h makes the warriors. The fight position a new warrior
    // goes to is the first that none was sent to (the first of all once each was); Enlist puts
    // it on the roster as that position's holder.
    size_t FreePosition() const;
    void Enlist(Ref<GuardController> warrior, size_t position);
    // A dying warrior leaves the roster (its slot stays used); after the character's death
    // each such removal ends the game again.
    void RemoveWarrior(Ref<GuardController> warrior);

    // Damage of a warrior's shot now: the first entry of `_warriorDamages`, with
    // upgradesStrengthenArmy as the stored damage level gives it.
    int WarriorShotDamage() const;
    // Seconds a gun of side `attackerType` (0 warrior, 1 enemy) cools after a shot now:
    // `bulletShootDelay`, a warrior's with upgradesStrengthenArmy as the stored attack-rate
    // level gives it.
    float ShotCooldown(int attackerType) const;
    // What a damage level gives a warrior's shot when the upgrades strengthen the army: the
    // first entry of `_warriorDamages` plus what the level adds to `_playerDamage`'s first.
    int WarriorShotDamageAt(int damageLevel) const;
    // Likewise a warrior's cooldown at an attack-rate level: `bulletShootDelay` in the
    // proportion of that level's `_playerAttackDelay` entry to the first.
    float WarriorCooldownAt(int attackRateLevel) const;

    void PlayerDied();
    // Marks the game over for good and shows the game-over panel.
    void GameOver();

    // Pop animations, each run as a timed routine on the game manager: a single pop from a
    // quarter size to the scale times `_maxScale` and back, a double pop, and a relative turn.
    void AnimOneScale(SceneObject& go, float _duration, float _maxScale);
    void AnimDoubleScale(SceneObject& go, float _duration, float _maxScale);
    void AnimRotate(SceneObject& go, float _duration, Vec3 XYZ, bool IsLocalRotate);
    // Scene events: "AnimOneScale" and "AnimDoubleScale" with "OBJECT, DURATION, MAX SCALE",
    // "AnimRotate" with "OBJECT, DURATION, X Y Z, LOCAL".
    bool Invoke(const std::string& action, const std::string& argument) override;

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

    void CheckForEndGame();
    Routine delayedBoxSpawn();
    Routine AnimOneScaling(Ref<SceneObject> go, float _duration, float _maxScale);
    Routine AnimDoubleScaling(Ref<SceneObject> go, float _duration, float _maxScale);
    Routine AnimRotating(Ref<SceneObject> go, float _duration, Vec3 XYZ, bool IsLocalRotate);
    void ReportGameEnd();

    std::vector<Ref<GuardController>> _positionHolders;  // the warrior sent to each fight position
};
