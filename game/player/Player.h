#pragma once
#include <string>
#include <vector>

#include "game/common/Character.h"
#include "game/flow/GameData.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"

class Animator;
class Image;
class LevelManager;
class PhysicsBody;
class SpawnArea;
class Tree;
class VirtualCamera;

// The character the user steers: it walks under the on-screen stick, carries two stacks of
// items on its back, chops the trees it stands at and dies when its hit points run out.
class Player final : public Character {
public:
    enum class PlayerState { Idle = 0, Moving = 1 };

    static inline Ref<Player> Instance;

    // Handed over by the level manager when it is created.
    void SetGameData(AssetRef<GameData> data) { _gameData = std::move(data); }
    void SetLevelManager(Ref<LevelManager> manager) { _levelManager = manager; }

    // Reload one upgradeable value; run on the first frame and after a level change.
    void SpeedChanged() override;
    void HPChanged() override;
    void CapacityChanged() override;

    bool alive() const override { return IsAlive; }
    int hitPoints() const override { return _currentHp; }
    int maxHp() const override { return _maxHp; }

    void AnimWin(bool value) override;
    // Scene event "AnimWin" with "true" or "false".
    bool Invoke(const std::string& action, const std::string& argument) override;
    void AnimDie();
    // Fires the swing animation at the start of a chop.
    void Attack();

    // An enemy bullet hit the character.
    void TakeDamage(int _damage);
    // The same from a unit of kind `by`, which stood in the player's view when it fired or not:
    // tells the hit as an event and remembers who it was.
    void TakeHit(int _damage, const std::string& by, bool seen) override;
    // Hits taken so far (a hit while dead does not count), and the kind of the last attacker.
    int hitsTaken() const { return _hitsTaken; }
    int lastDamage() const { return _lastDamage; }
    const std::string& lastHitBy() const { return _lastHitBy; }

    // Shows one destroy effect per landed item; hands nothing over (a code-0 hand-over).
    void SellAllBlocksLeft();
    void MoneyComingToPlayer();
    void MoneyLeavingFromPlayer();
    void MoneyReachedToTargetPos();

    // A drag's first `tapTime` seconds run at no more than the first speed level's pace, and the
    // next `tapTime` come up to the character's own speed, so a short tap moves a short way at
    // every level; 0 runs at full speed from the first moment.
    float tapTime = 0;

    // A tall stack folds into columns behind the first, each at most `stackColumnHeight` world
    // units tall, `stackColumnGap` apart, at most `stackColumns` of them; past that many the
    // columns squeeze their items closer, so a stack of any count stays that tall. A height of 0
    // keeps one column of any height (the n-th item n steps above the stack point).
    float stackColumnHeight = 0;
    float stackColumnGap = 0.34f;
    int stackColumns = 4;
    // Where the item at `index` (from 0, the bottom) of a stack of `count` items of step `step`
    // stands from the stack point.
    Vec3 StackOffset(int index, int count, float step) const;

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The character's volume is all of its colliders: a volume is entered with the first of
    // them and left with the last. True when `other` was not touched before / is no longer.
    bool Touch(Collider& other);
    bool Untouch(Collider& other);

    void move();
    void AnimRun(bool value);
    void MoveAnim(float strength);
    void StopAnim();

    void CollectBlock(SceneObject* block, int _purpose);
    void SellBlocks(SceneObject& block, int _purpose, Ref<SpawnArea> _targetSpawnArea, bool IsInstantDestroy);
    Routine SellBlock(Ref<Transform> block, int _purpose, Ref<SpawnArea> _targetSpawnArea, bool IsInstantDestroy,
                      int handOver = 0);
    Routine CollectAreaDelay();
    void SpawnDestroyParticle(SceneObject& go);
    // The stack an item of this purpose code goes onto, or null for other codes.
    std::vector<Ref<Transform>>* StackFor(int _purpose);
    bool IsCarried(const Transform& item) const;
    // Puts every item of a stack at its place as the stack stands now (folded into columns).
    void LayOutStack(std::vector<Ref<Transform>>& stack);

    void TryChop(Tree& tree);
    Routine Attacking(Ref<Tree> tree);
    Routine reChop();
    void CheckHPBar();
    Routine CorrectingMat2();
    void SpawnHitParticle(bool IsEnemy);
    void SpawnDieParticle();

    float _moveSpeed = 0;
    float _coinTime = 0;

public:
    int _currentHp = 0;

private:
    int _maxHp = 0;
    bool _isMoving = false;
    Vec3 _movePosition{0};

public:
    Ref<Animator> _animator;

private:
    PlayerState _state = PlayerState::Idle;
    bool _sellBlocks = false;
    AssetRef<GameData> _gameData;

public:
    // All per-frame work runs only while true.
    bool IsAlive = true;

private:
    Ref<PhysicsBody> rb;

public:
    // This frame's walk direction: (stick x, 0, stick y).
    Vec3 moveVector{0};
    Ref<SceneObject> _weaponAttack;

private:
    Ref<Transform> _stackBlocksPoint;
    Ref<VirtualCamera> _camera;
    float _cameraLimitDistance = 0;
    float _cameraStep = 0;

public:
    // Last in, first out: the back is the top.
    std::vector<Ref<Transform>> _stackedBlocks;
    std::vector<Ref<Transform>> _stackedMoneys;

private:
    Ref<LevelManager> _levelManager;
    bool CanHarvestSound = true;

public:
    Ref<SceneObject> Canvas;  // root of the hit-point bar
    Ref<Image> hpImage;
    Ref<Image> hpEffectImage;  // trails the health image down

private:
    float hurtSpeed = 0.9f;  // fill units per second
    bool IsFightWeaponActive = false;
    bool IsOnField = false;
    bool CollectArea = true;  // the collect area may hand over the next money piece

public:
    // A chop is under way: the character faces its tree.
    bool IsAttacking = false;

private:
    Ref<SceneObject> target;
    bool IsChopDelay = false;
    bool IsFarmCollectable = false;
    bool IsMoneyCollectable = false;
    int _coinsToSpawn = 0;

public:
    int _emptySlotsForMoney = 0;
    Ref<Transform> DieParticleSpawnPos;
    Ref<Transform> GetHitPos;

private:
    bool canChangeMyMat = true;
    std::vector<Ref<Collider>> _touching;  // one entry per contact of one of our colliders
    int _handOvers = 0;                    // hand-overs started so far; the last one owns the flag
    float _steering = 0;  // seconds the stick has been off its centre
    int _hitsTaken = 0;
    int _lastDamage = 0;
    std::string _lastHitBy;
};
