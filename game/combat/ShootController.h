#pragma once
#include <string>

#include "platform/core/Component.h"

class BulletController;

// A unit's gun: lets one shot through per cooldown, spawning a bullet and a muzzle effect at
// the given position. Shots asked for while it cools down are dropped, not queued.
class ShootController final : public Component {
public:
    bool CanShoot = true;  // false while the shot cools down

    // Fires one bullet from `position` along the flat `direction` at `target` for the side
    // `_attackerType` (0 warrior, 1 enemy). `usedBulletDirection` and `rotation` are unused.
    void Shoot(Vec3 direction, Vec3 position, Vec3 usedBulletDirection, Quat rotation, int _attackerType,
               Transform& target);

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, CanShoot); }

    // The bullet of the last shot let through.
    BulletController* lastBullet() const;

private:
    Ref<BulletController> _lastBullet;
    // Waits out the cooldown, then lets the next shot through.
    Routine delayCountdown();
};

// A unit's shot at `target`: flat from the unit's muzzle (its own origin without one), through
// the ShootController on the unit's object. The unit checks that it is alive first.
// An enemy's bullet also notes whether the enemy stood in the player's clear view.
void ShootFrom(Component& unit, SceneObject* firePoint, SceneObject& target, int attackerType);

// A unit's kind as events name it: its object's name in snake case ("Enemy" is "enemy").
std::string UnitKind(const SceneObject& unit);
