/*
 * Turns a unit's aim at a target into at most one spawned bullet per cooldown. ShootFrom works out
 * a flat direction and calls Shoot, which clears CanShoot, spawns the bullet and starts
 * delayCountdown, and that routine sets CanShoot again. ShootFrom then tags the new bullet with
 * its shooter's kind from UnitKind.
 */
#include "game/combat/ShootController.h"

#include <cctype>

#include "game/combat/BulletController.h"
#include "game/common/Layers.h"
#include "game/common/ScreenPoint.h"
#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"

void ShootController::Shoot(Vec3 direction, Vec3 position, Vec3 /*usedBulletDirection*/, Quat rotation,
                            int _attackerType, Transform& target) {
    if (!CanShoot) return;
    const GameManager* gm = GameManager::Instance.get();
    // Must come before CanShoot is cleared: leaving after that would start no countdown, and the
    // gun would stay locked.
    if (!gm) return;
    CanShoot = false;

    SceneObject& bullet = Instantiate(*LoadTemplate("Bullet"), position, Quat{1, 0, 0, 0});
    _lastBullet = bullet.Get<BulletController>();
    if (auto* flight = _lastBullet.get()) flight->Fire(direction, rotation, _attackerType, target);
    if (_attackerType == 0) bullet.SetLayer(layers::kWarriorBullet);

    SceneObject& muzzle = Instantiate(*LoadTemplate("ShootEffect"), position, Quat{1, 0, 0, 0});
    Destroy(muzzle, gm->shootEffectDur);

    StartRoutine(delayCountdown(_attackerType));
}

BulletController* ShootController::lastBullet() const { return _lastBullet.get(); }

Routine ShootController::delayCountdown(int attackerType) {
    // Without a GameManager the wait is 0 seconds, so the gun is still released.
    co_await Seconds(GameManager::Instance ? GameManager::Instance->ShotCooldown(attackerType) : 0);
    CanShoot = true;
}

void ShootFrom(Component& unit, SceneObject* firePoint, SceneObject& target, int attackerType) {
    auto* gun = unit.object().Get<ShootController>();
    if (!gun) return;
    const Transform& muzzle = firePoint ? firePoint->transform() : unit.transform();
    Vec3 direction = target.transform().position() - muzzle.position();
    direction.y = 0;
    const float length = glm::length(direction);
    // A target straight above or below gives no flat direction: the bullet stays put.
    direction = length > 0.00001f ? direction / length : Vec3(0);
    const bool ready = gun->CanShoot;
    gun->Shoot(direction, muzzle.position(), unit.transform().right(), muzzle.rotation(), attackerType,
               target.transform());
    // CanShoot going from true to false across the call marks a shot let through. After a dropped
    // shot, lastBullet() could still be an earlier bullet, which must not be tagged again.
    BulletController* bullet = ready && !gun->CanShoot ? gun->lastBullet() : nullptr;
    if (!bullet) return;
    // Judged at the unit's chest, where the player sees it.
    const bool inView = attackerType != 1 || screenpoint::InClearView(unit.scene(), unit.transform().position() + Vec3(0, 1, 0));
    bullet->SetShooter(UnitKind(unit.object()), inView);
}

// An underscore goes before a capital unless one is already there, and other characters become
// underscores: "EnemyBoss2" gives "enemy_boss2", "Enemy (1)" gives "enemy__1_".
std::string UnitKind(const SceneObject& unit) {
    std::string kind;
    for (const char c : unit.name()) {
        if (std::isupper(static_cast<unsigned char>(c)) && !kind.empty() && kind.back() != '_') kind += '_';
        kind += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '_';
    }
    return kind.empty() ? "unit" : kind;
}
