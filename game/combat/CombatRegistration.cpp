/*
 * Enters the nine combat component types in the shared ComponentRegistry, where each is known by a
 * string equal to its class name. Scene files refer to these strings, so one changed here has to
 * be changed in the scenes too.
 */
#include "game/combat/CombatRegistration.h"

#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/BulletController.h"
#include "game/combat/Enemy.h"
#include "game/combat/EnemyChecker.h"
#include "game/combat/GuardController.h"
#include "game/combat/HPBarClose.h"
#include "game/combat/ShootController.h"
#include "game/combat/Spawner.h"
#include "platform/core/Registry.h"

void RegisterCombatComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Enemy>("Enemy");
    r.Register<GuardController>("GuardController");
    r.Register<Barrier>("Barrier");
    r.Register<BarrierManager>("BarrierManager");
    r.Register<HPBarClose>("HPBarClose");
    r.Register<ShootController>("ShootController");
    r.Register<BulletController>("BulletController");
    r.Register<EnemyChecker>("EnemyChecker");
    r.Register<Spawner>("Spawner");
}
