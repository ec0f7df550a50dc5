#include "game/combat/ShootController.h"

#include "game/Layers.h"
#include "game/combat/BulletController.h"
#include "game/flow/GameManager.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"

void ShootController::Shoot(Vec3 direction, Vec3 position, Vec3 /*usedBulletDirection*/, Quat rotation,
                            int _attackerType, Transform& target) {
    if (!CanShoot) return;
    const GameManager* gm = GameManager::Instance.get();
    if (!gm) return;
    CanShoot = false;

    SceneObject& bullet = Instantiate(*LoadTemplate("Bullet"), position, Quat{1, 0, 0, 0});
    if (auto* flight = bullet.Get<BulletController>()) flight->Fire(direction, rotation, _attackerType, target);
    if (_attackerType == 0) bullet.SetLayer(layers::kWarriorBullet);

    SceneObject& muzzle = Instantiate(*LoadTemplate("ShootEffect"), position, Quat{1, 0, 0, 0});
    Destroy(muzzle, gm->shootEffectDur);

    StartRoutine(delayCountdown());
}

Routine ShootController::delayCountdown() {
    co_await Seconds(GameManager::Instance ? GameManager::Instance->bulletShootDelay : 0);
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
    gun->Shoot(direction, muzzle.position(), unit.transform().right(), muzzle.rotation(), attackerType,
               target.transform());
}
