/*
 * Pairs each physics layer constant with its schema name in the component registry; a new layer
 * needs a line here too.
 */
#include "game/common/Layers.h"

#include "platform/core/Registry.h"

void layers::NameGameLayers() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.NameLayer("Warrior", kWarrior);
    r.NameLayer("Player", kPlayer);
    r.NameLayer("Coin", kCoin);
    r.NameLayer("Sensor", kSensor);
    r.NameLayer("EnemyBullet", kEnemyBullet);
    r.NameLayer("Enemy", kEnemy);
    r.NameLayer("WarriorBullet", kWarriorBullet);
}
