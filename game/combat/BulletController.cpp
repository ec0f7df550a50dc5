/*
 * Moves a bullet and settles what it hits. Fire fixes velocity, side and lifetime, SetShooter adds
 * who fired, each physics step advances the position, and the trigger callback picks the victim by
 * side and tag. Colliders with other tags, including those of the shooter's own side, leave the
 * bullet flying.
 */
#include "game/combat/BulletController.h"

#include <utility>

#include "game/combat/Barrier.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/common/Character.h"
#include "game/flow/GameManager.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace {
constexpr float kLifetime = 5;

// Shots always deal the first entry of their side's table.
int FirstOf(const std::vector<int>& damages) { return damages.empty() ? 0 : damages[0]; }

template <class T>
T* OnParent(SceneObject& o) {
    // Trigger colliders sit on a child of the unit, so the health component is looked up one level
    // higher; a root object gives null.
    Transform* parent = o.transform().parent();
    return parent ? parent->object().Get<T>() : nullptr;
}
}  // namespace

void BulletController::Fire(Vec3 direction, Quat /*rotation*/, int _attackerType, Transform& target) {
    attackerType = _attackerType;
    // The direction is not normalized here, so its length scales the speed: length 1 flies at
    // exactly bulletSpeed. Without a game manager the velocity is zero.
    _movement = direction * (GameManager::Instance ? GameManager::Instance->bulletSpeed : 0.0f);
    // Only the nose turns; the flight stays along `_movement`.
    transform().LookAt(target);
    Destroy(object(), kLifetime);
}

void BulletController::SetShooter(std::string kind, bool inView) {
    _shooter = std::move(kind);
    _firedInView = inView;
}

void BulletController::OnPhysicsStep() {
    transform().SetPosition(transform().position() + _movement * time().frameTime());
}

void BulletController::OnTriggerEnter(Collider& other) {
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    SceneObject& hit = other.object();
    // Set by tag alone, so a tagged collider uses up the bullet even when the expected component
    // is absent and no damage is dealt.
    bool matched = false;
    if (attackerType == 1) {
        const int damage = FirstOf(gm->enemyDamages);
        if (hit.CompareTag("Warrior")) {
            if (auto* w = hit.Get<GuardController>()) w->TakeDamage(damage, _shooter);
            matched = true;
        } else if (hit.CompareTag("WarriorTrigger")) {
            if (auto* w = OnParent<GuardController>(hit)) w->TakeDamage(damage, _shooter);
            matched = true;
        } else if (hit.CompareTag("Player")) {
            if (Character* p = Character::Instance.get()) p->TakeHit(damage, _shooter, _firedInView);
            matched = true;
        } else if (hit.CompareTag("Fence")) {
            if (auto* b = hit.Get<Barrier>()) b->TakeDamage(damage, _shooter);
            matched = true;
        }
    } else if (attackerType == 0) {
        // Damage is read at impact, not when the shot was fired, so a change made during the
        // flight already counts.
        const int damage = gm->WarriorShotDamage();
        if (hit.CompareTag("Enemy")) {
            if (auto* e = hit.Get<Enemy>()) e->TakeDamage(damage, _shooter);
            matched = true;
        } else if (hit.CompareTag("EnemyTrigger")) {
            if (auto* e = OnParent<Enemy>(hit)) e->TakeDamage(damage, _shooter);
            matched = true;
        }
    }
    if (matched) Destroy(object());
}
