/*
 * Drives the steered character through walking, carrying, chopping and dying. Each living frame
 * refreshes the health bar, turns the stick into a facing and a body velocity, and derives the two
 * collectable flags from the two stacks. Trigger events load the stacks, start chops and start
 * hand-overs; the slow parts run as routines that talk back through member flags, so the handlers
 * test those flags before starting more work. Speed, hit points and capacity come from GameManager
 * tables indexed by the levels in PlayerDatabase.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>

#include "game/combat/UnitHealth.h"
#include "game/common/EventArguments.h"
#include "game/common/Instance.h"
#include "game/economy/CollectArea.h"
#include "game/economy/SpawnArea.h"
#include "game/economy/Tree.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Block.h"
#include "game/player/Joystick.h"
#include "game/player/LevelManager.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Image.h"

// The hand-over number and the hit records (_hitsTaken, _lastDamage, _lastHitBy) are not listed,
// so a visitor does not see them.
void Player::Fields(FieldVisitor& f) {
    BD_FIELDS(f, _moveSpeed, _coinTime, _currentHp, _maxHp, _isMoving, _movePosition, _animator, _state,
              _sellBlocks, _gameData, IsAlive, rb, moveVector, _weaponAttack, _stackBlocksPoint, _camera,
              _cameraLimitDistance, _cameraStep, _stackedBlocks, _stackedMoneys, _levelManager,
              CanHarvestSound, Canvas, hpImage, hpEffectImage, hurtSpeed, IsFightWeaponActive, IsOnField,
              CollectArea, IsAttacking, target, IsChopDelay, IsFarmCollectable, IsMoneyCollectable,
              _coinsToSpawn, _emptySlotsForMoney, DieParticleSpawnPos, GetHitPos, canChangeMyMat, _touching,
              stackColumnHeight, stackColumnGap, stackColumns, tapTime, _steering);
}

namespace {
// The entry of a per-level table, or false when the level lies outside it.
template <class T>
bool AtLevel(const std::vector<T>& table, int level, T& out) {
    // On failure `out` is left untouched, so callers keep the value they had. A table of three
    // entries accepts levels 0 to 2.
    if (level < 0 || static_cast<size_t>(level) >= table.size()) return false;
    out = table[static_cast<size_t>(level)];
    return true;
}
}  // namespace

// --- Creation, values, walking ---

void Player::OnCreate() {
    // A second character destroys itself but still finishes its own set-up.
    if (ClaimInstance(Instance, *this)) Character::Instance = Instance;
    _state = PlayerState::Idle;
    // Cleared in a restored scene too, unlike the stacks below.
    _sellBlocks = false;
    // A kept level's character still carries what it carried.
    if (scene().restored()) return;
    _stackedBlocks.clear();
    _stackedMoneys.clear();
}

void Player::OnFirstFrame() {
    rb = object().Get<PhysicsBody>();
    // Read before HPChanged, which refills the hit points. Restored with 40 of 100, the character
    // goes to 100 there and back to min(40, 100) = 40 below.
    const int hp = _currentHp;
    SpeedChanged();
    HPChanged();
    CapacityChanged();
    // ... and keeps the wounds it had.
    if (scene().restored()) _currentHp = std::min(hp, _maxHp);
}

void Player::SpeedChanged() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    // The video speed wins over the table. With no database, or a level outside the table, the old
    // speed stays.
    if (gm->IsVideoPlayerSpeed) _moveSpeed = gm->_videoPlayerSpeed;
    else if (PlayerDatabase::Instance) AtLevel(gm->playerSpeed, PlayerDatabase::Instance->GetSpeedLevel(), _moveSpeed);
}

void Player::HPChanged() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !PlayerDatabase::Instance) return;
    int hp = 0;
    // Sets the maximum and the current value together, so a reload also heals the character fully.
    if (AtLevel(gm->_playerHP, PlayerDatabase::Instance->GetHealtLevel(), hp)) _currentHp = _maxHp = hp;
}

void Player::CapacityChanged() {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !_gameData) return;
    int capacity = 0;
    if (PlayerDatabase::Instance &&
        AtLevel(gm->_playerCapacity, PlayerDatabase::Instance->GetCapacityLevel(), capacity))
        _gameData->SetMaxStacked(capacity);
    // Comes after the table value so that it overrides it; the label is refreshed last and
    // therefore shows the capacity that won.
    if (gm->IsVideoPlayerCapacity) _gameData->SetMaxStacked(gm->_videoPlayerCapacity);
    if (LevelManager* lm = _levelManager.get()) lm->ShowCarried();
}

void Player::OnFrame() {
    if (!IsAlive) return;
    CheckHPBar();
    // Lags one frame behind the stick: move() computes this frame's vector below.
    AnimRun(moveVector.x != 0 || moveVector.z != 0);
    move();
    // Recomputed from the stacks, so whatever CollectBlock or SellAllBlocksLeft wrote into these
    // flags lasts only until the next living frame.
    IsFarmCollectable = !_stackedBlocks.empty();
    IsMoneyCollectable = !_stackedMoneys.empty();
}

void Player::move() {
    const Vec2 d = Joystick::Instance ? Joystick::Instance->direction : Vec2(0, 0);
    // The stick's y axis becomes z, the depth on the ground plane. Without a joystick the vector
    // is zero and the character stands.
    moveVector = Vec3(d.x, 0, d.y);

    Transform& t = transform();
    // During a chop the stick still moves the body, but the facing belongs to the tree. If the
    // tree is gone, the last rotation stays.
    if (!IsAttacking) {
        Quat rotation = t.rotation();
        // A squared length, so a stick closer to its centre than about 0.00001 keeps the old
        // facing: a zero vector has no direction to look in.
        if (glm::dot(moveVector, moveVector) >= 9.9999994e-11f) rotation = math::LookRotation(moveVector, math::kUp);
        t.SetRotation(rotation);
    } else if (SceneObject* tree = target.get()) {
        t.LookAt(tree->transform());
    }

    // A drag's first moments run at the first level's pace (see tapTime).
    const bool steering = moveVector.x != 0 || moveVector.z != 0;
    // Letting the stick return to its centre resets the time, so every new drag starts slowly
    // again.
    _steering = steering ? _steering + time().frameTime() : 0;
    float speed = _moveSpeed;
    if (tapTime > 0 && steering && _steering < 2 * tapTime) {
        const GameManager* gm = GameManager::Instance.get();
        // The smaller of the two speeds, so a character slower than the first level is not sped
        // up. With the video speed on, both ends of the ramp are equal and it has no effect.
        const float first = gm && !gm->IsVideoPlayerSpeed && !gm->playerSpeed.empty() ? std::min(_moveSpeed, gm->playerSpeed[0])
                                                                                       : _moveSpeed;
        // With tapTime 0.1, a first speed of 3 and an own speed of 5: at 0.05 s x clamps to 0 and
        // the speed is 3, at 0.15 s x is 0.5 and the speed is 4, and from 0.2 s on the ramp is
        // skipped.
        const float x = std::clamp((_steering - tapTime) / tapTime, 0.0f, 1.0f);
        speed = first + (_moveSpeed - first) * x;
    }
    if (PhysicsBody* body = rb.get()) {
        const Vec3 v = body->velocity();
        // The vertical velocity is passed through, otherwise walking would cancel falling.
        body->SetVelocity(Vec3(speed * moveVector.x, v.y, moveVector.z * speed));
    }
}

void Player::AnimRun(bool value) {
    if (Animator* a = _animator.get()) a->SetBool("IsRun", value);
}

void Player::MoveAnim(float /*strength*/) {
    _state = PlayerState::Moving;
    AnimRun(true);
}

void Player::StopAnim() {
    _state = PlayerState::Idle;
    AnimRun(false);
}

void Player::AnimWin(bool value) {
    if (Animator* a = _animator.get()) a->SetBool("IsWin", value);
}

void Player::AnimDie() {
    if (Animator* a = _animator.get()) a->SetBool("IsDie", true);
}

bool Player::Invoke(const std::string& action, const std::string& argument) {
    if (action != "AnimWin") return false;
    bool value = false;
    if (EventArguments(argument).Flag(0, value)) AnimWin(value);
    else WarnBadArgument(object().path(), action, argument, "true or false");
    // True even for a bad argument: the action was recognised, and the warning has already told of
    // the rest.
    return true;
}

void Player::Attack() {
    if (Animator* a = _animator.get()) a->SetTrigger("Attack");
}

// --- Carried stacks ---

bool Player::Touch(Collider& other) {
    // Drops handles whose collider no longer exists, so that they do not pile up in the list.
    std::erase_if(_touching, [](const Ref<Collider>& c) { return !c; });
    const bool first = std::none_of(_touching.begin(), _touching.end(), [&](const Ref<Collider>& c) { return c.get() == &other; });
    // Added even when already present: the entries count contacts, and Untouch takes away one for
    // each exit.
    _touching.emplace_back(&other);
    return first;
}

bool Player::Untouch(Collider& other) {
    auto it = std::find_if(_touching.begin(), _touching.end(), [&](const Ref<Collider>& c) { return c.get() == &other; });
    if (it != _touching.end()) _touching.erase(it);
    // With two contacts the first exit leaves one entry and returns false, the second returns
    // true. An exit that finds no entry returns true as well.
    return std::none_of(_touching.begin(), _touching.end(), [&](const Ref<Collider>& c) { return c.get() == &other; });
}

void Player::OnTriggerEnter(Collider& other) {
    if (!Touch(other)) return;
    SceneObject& o = other.object();
    if (o.CompareTag("Block")) {
        // A character carrying money pieces takes no blocks, and the SpawnArea branch below
        // refuses the reverse mix. Both flags date from the last living frame.
        if (!IsMoneyCollectable) CollectBlock(&o, 0);
    } else if (o.CompareTag("SellArea")) {
        // The area's first child is where the items are sent; an area without children takes
        // nothing.
        if (o.transform().childCount() > 0) SellBlocks(o.transform().child(0).object(), 1, nullptr, false);
    } else if (o.CompareTag("SpawnArea")) {
        if (!IsFarmCollectable) SellBlocks(o, 3, o.Get<SpawnArea>(), false);
    }
}

// Runs for every contact without the Touch filter, so the delay flags alone keep the repeats from
// doing the work several times.
void Player::OnTriggerStay(Collider& other) {
    SceneObject& o = other.object();
    if (o.CompareTag("Tree")) {
        if (Tree* tree = o.Get<Tree>(); tree && !tree->IsDead) TryChop(*tree);
    } else if (o.CompareTag("CollectArea")) {
        ::CollectArea* area = o.Get<::CollectArea>();
        // Here CollectArea is the member flag, which hides the class of the same name; hence the
        // leading :: above. The flag is down while the delay of the last piece runs.
        if (!CollectArea || !area || !area->IsWood || IsFarmCollectable) return;
        // Started before the capacity test, so a full character also waits between two limit
        // marks.
        StartRoutine(CollectAreaDelay());
        // Test the capacity before asking the area, so a refused piece stays on the pile.
        const int capacity = _gameData ? _gameData->MaxStacked() : 0;
        if (static_cast<int>(_stackedMoneys.size()) >= capacity) {
            if (!area->_woods.empty())
                if (SceneObject* top = area->_woods.back().get())
                    if (Block* b = top->Get<Block>()) b->SetLimitTexture();
            return;
        }
        CollectBlock(area->GiveMeWood(), 2);
    }
}

void Player::OnTriggerExit(Collider& other) {
    if (!Untouch(other)) return;
    const std::string& tag = other.object().tag();
    // Lowering the flag ends the running hand-overs at their next loop test, after their current
    // wait.
    if (tag == "Field") IsOnField = false;
    else if (tag == "SellArea" || tag == "SpawnArea") _sellBlocks = false;
    else logging::Info("Trigger exit not implemented: " + tag);
}

// Codes 0 and 1 mean _stackedBlocks, 2 and 3 _stackedMoneys; the even code of each pair loads the
// stack and the odd one unloads it.
std::vector<Ref<Transform>>* Player::StackFor(int _purpose) {
    if (_purpose == 0 || _purpose == 1) return &_stackedBlocks;
    if (_purpose == 2 || _purpose == 3) return &_stackedMoneys;
    return nullptr;
}

bool Player::IsCarried(const Transform& item) const {
    const auto same = [&](const Ref<Transform>& r) { return r.id() == item.handleId(); };
    return std::any_of(_stackedBlocks.begin(), _stackedBlocks.end(), same) ||
           std::any_of(_stackedMoneys.begin(), _stackedMoneys.end(), same);
}

Vec3 Player::StackOffset(int index, int count, float step) const {
    const float height = static_cast<float>(index + 1) * step;
    // One endless column: with a step of 0.2 the item at index 0 stands 0.2 up and the one at
    // index 4 stands 1.0 up.
    if (!(stackColumnHeight > 0) || !(step > 0)) return Vec3(0, height, 0);
    const int columns = std::max(1, stackColumns);
    // The small addition keeps rounding from losing a row: a quotient of 4.99999 still counts as
    // 5. At least one item per column keeps the divisions below valid.
    int perColumn = std::max(1, static_cast<int>(std::floor(stackColumnHeight / step + 1e-4f)));
    float rise = step;
    if (count > perColumn * columns) {
        // More than the columns hold: they take more items each, closer together.
        perColumn = (count + columns - 1) / columns;
        // With height 1, step 0.2 and 4 columns the normal limit is 20. For 30 items each column
        // takes (30 + 3) / 4 = 8, and the rise shrinks to 1 / 8 = 0.125.
        rise = stackColumnHeight / static_cast<float>(perColumn);
    }
    // Columns fill from the bottom, one after another. With 5 per column, index 7 is column 1, row
    // 2: three rises up and one gap behind.
    const int column = index / perColumn, row = index % perColumn;
    return Vec3(0, static_cast<float>(row + 1) * rise, -stackColumnGap * static_cast<float>(column));
}

void Player::LayOutStack(std::vector<Ref<Transform>>& stack) {
    if (!(stackColumnHeight > 0)) return;
    const int count = static_cast<int>(stack.size());
    // All items are placed again, not just the top one, because a changed count can alter the
    // spacing of the whole stack.
    for (int i = 0; i < count; ++i)
        if (Transform* t = stack[static_cast<size_t>(i)].get())
            if (Block* b = t->object().Get<Block>()) b->SetStackOffset(StackOffset(i, count, b->stackStep()));
}

void Player::CollectBlock(SceneObject* block, int _purpose) {
    // Lets only the loading codes through, for which StackFor returns a stack and never null.
    if (_purpose != 0 && _purpose != 2) return;
    std::vector<Ref<Transform>>& stack = *StackFor(_purpose);
    Block* item = block ? block->Get<Block>() : nullptr;
    // A second contact with an item already taken (two of our colliders touching it in one
    // step) must not count it twice.
    if (!item || IsCarried(block->transform())) return;

    // Without game data the capacity is 0 and every item is refused.
    const int capacity = _gameData ? _gameData->MaxStacked() : 0;
    if (static_cast<int>(stack.size()) >= capacity) {
        item->SetLimitTexture();
        return;
    }
    IsFarmCollectable = true;
    IsMoneyCollectable = false;
    if (LevelManager* lm = _levelManager.get()) lm->AddWheat(1);
    // Pushed before Stack is called, so the size passed on counts this item: the first one gets 1.
    stack.push_back(&block->transform());
    if (Transform* point = _stackBlocksPoint.get()) item->Stack(*point, static_cast<int>(stack.size()), _purpose);
    LayOutStack(stack);
}

void Player::SellBlocks(SceneObject& block, int _purpose, Ref<SpawnArea> _targetSpawnArea, bool IsInstantDestroy) {
    _sellBlocks = true;
    // The new number makes this the latest hand-over, the only one allowed to lower the flag when
    // its stack runs dry.
    StartRoutine(SellBlock(&block.transform(), _purpose, _targetSpawnArea, IsInstantDestroy, ++_handOvers));
}

Routine Player::SellBlock(Ref<Transform> block, int _purpose, Ref<SpawnArea> _targetSpawnArea, bool IsInstantDestroy,
                          int handOver) {
    if (_purpose != 1 && _purpose != 3) co_return;
    // A reference to the member, not a copy, so items picked up during a wait are handed over too.
    std::vector<Ref<Transform>>& stack = *StackFor(_purpose);
    _coinsToSpawn = 0;
    while (_sellBlocks) {
        if (stack.empty()) {
            // An older hand-over that runs dry (the sell area just crossed on the way to a pad)
            // must not stop the one started after it.
            if (handOver != _handOvers) co_return;
            _sellBlocks = false;
        } else if (_targetSpawnArea && !_targetSpawnArea->CanMake()) {
            // A pad that cannot make its product takes nothing; the hand-over waits on it.
        } else {
            ++_coinsToSpawn;
            if (LevelManager* lm = _levelManager.get()) lm->AddWheat(-1);
            // The entry is removed and the counter lowered even if the item itself no longer
            // exists, which keeps the two in step.
            Ref<Transform> top = stack.back();
            stack.pop_back();
            Block* item = top ? top->object().Get<Block>() : nullptr;
            if (item && block) item->Unstack(*block, _purpose, _targetSpawnArea, IsInstantDestroy);
            LayOutStack(stack);
        }
        // Waiting at the end lets the first item go without a delay. The waits also run while a
        // pad is refusing, so it is asked again once per delay.
        co_await Seconds(GameManager::Instance ? GameManager::Instance->SellAreaDelay : 0);
    }
}

Routine Player::CollectAreaDelay() {
    // Holds back OnTriggerStay until the delay has passed, which limits the area to one piece per
    // delay.
    CollectArea = false;
    co_await Seconds(GameManager::Instance ? GameManager::Instance->CollectAreaDelay : 0);
    CollectArea = true;
}

void Player::SellAllBlocksLeft() {
    IsFarmCollectable = false;
    IsMoneyCollectable = false;
    Transform* point = _stackBlocksPoint.get();
    if (!point) return;
    const size_t n = point->childCount();
    for (size_t i = 0; i < n; ++i) {
        SceneObject& child = point->child(i).object();
        SellBlocks(child, 0, nullptr, true);
        SpawnDestroyParticle(child);
    }
}

void Player::SpawnDestroyParticle(SceneObject& go) {
    SceneObject& effect = Instantiate(*LoadTemplate("DestroyParticle"));
    effect.transform().SetPosition(go.transform().position());
    // An object nested two levels deep shows the effect at its grandparent's position; otherwise
    // it stays at the object's own.
    if (Transform* p = go.transform().parent(); p && p->parent())
        effect.transform().SetPosition(p->parent()->position());
    Destroy(effect, 3);
}

void Player::MoneyComingToPlayer() { ++_emptySlotsForMoney; }
void Player::MoneyLeavingFromPlayer() { --_emptySlotsForMoney; }
void Player::MoneyReachedToTargetPos() {}

// --- Chopping and health ---

void Player::TryChop(Tree& tree) {
    if (IsChopDelay) return;
    // Raised before the routines start, so further stay events cannot begin a second chop; reChop
    // lowers it.
    IsChopDelay = true;
    target = &tree.object();
    Attack();
    StartRoutine(Attacking(&tree));
    // Runs beside Attacking: that one lands the hit after chopDelay, this one frees the character
    // after chopDur. The tree is faced up to the hit only if chopDur is not the shorter.
    StartRoutine(reChop());
}

Routine Player::Attacking(Ref<Tree> tree) {
    IsAttacking = true;
    co_await Seconds(GameManager::Instance ? GameManager::Instance->chopDelay : 0);
    // The hit lands even when the character has walked away meanwhile.
    if (Tree* t = tree.get()) t->Chop();
}

Routine Player::reChop() {
    co_await Seconds(GameManager::Instance ? GameManager::Instance->chopDur : 0);
    IsAttacking = false;
    IsChopDelay = false;
}

void Player::TakeDamage(int _damage) {
    if (!IsAlive) return;
    _currentHp -= _damage;
    if (_currentHp <= 0) {
        object().SetTag("Died");
        // Lowered before GameOver is called, so damage arriving from then on is ignored and the
        // death runs once.
        IsAlive = false;
        if (GameManager* gm = GameManager::Instance.get()) {
            gm->IsPlayerDied = true;
            gm->GameOver();
        }
        AnimDie();
        // An overshooting hit would leave a negative value: 5 hit points less 8 is -3, reported as
        // 0.
        _currentHp = 0;
        SpawnDieParticle();
    } else if (canChangeMyMat) {
        StartRoutine(CorrectingMat2());
    }
}

void Player::TakeHit(int _damage, const std::string& by, bool seen) {
    if (!IsAlive) return;
    ++_hitsTaken;
    _lastDamage = _damage;
    _lastHitBy = by;
    // Sent before the damage is applied, so the remaining hit points are worked out here: 20 less
    // a hit of 30 is told as 0. Listeners thus hear of the hit before any game over.
    engine().events().Tell("player_hit", {{"damage", static_cast<double>(_damage)},
                                          {"hp", static_cast<double>(std::max(0, _currentHp - _damage))},
                                          {"by", by.c_str()},
                                          {"on_screen", seen ? 1.0 : 0.0}});
    TakeDamage(_damage);
}

Routine Player::CorrectingMat2() {
    // Closed for the whole pulse. A second pulse started midway would read the enlarged scale as
    // the normal one and leave the character too big. Hits in that time still cost hit points.
    canChangeMyMat = false;
    SpawnHitParticle(false);
    const float d = 0.075f;
    const Vec3 s = transform().localScale();
    scene().tweens().ScaleTo(transform(), s * 1.25f, d);
    co_await Seconds(d);
    // Returns to the scale read at the start, so the pulse takes 0.15 s, half growing by a quarter
    // and half shrinking.
    scene().tweens().ScaleTo(transform(), s, d);
    co_await Seconds(d);
    canChangeMyMat = true;
}

void Player::SpawnHitParticle(bool IsEnemy) {
    SceneObject& effect = Instantiate(*LoadTemplate(IsEnemy ? "EnemyHit" : "WarriorHit"));
    // Without this point the effect stays where its template puts it.
    if (Transform* at = GetHitPos.get()) effect.transform().SetPosition(at->position());
    Destroy(effect, 2);
}

void Player::SpawnDieParticle() {
    SceneObject& effect = Instantiate(*LoadTemplate("DieParticle"));
    if (Transform* at = DieParticleSpawnPos.get()) effect.transform().SetPosition(at->position());
    Destroy(effect, 5);
}

// The casts come before the division: 30 of 40 gives 0.75, where integers would give 0.
void Player::CheckHPBar() {
    // The units' bar rule on integer hit points; a zero maximum shows an empty bar.
    const float fill = _maxHp > 0 ? static_cast<float>(_currentHp) / static_cast<float>(_maxHp) : 0.0f;
    UnitHealth::RefreshBar(*this, fill, hpImage.get(), hpEffectImage.get(), hurtSpeed, Canvas.get());
}
