#include "game/GameRegistration.h"
#include "game/combat/Barrier.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/combat/HPBarClose.h"
#include "platform/core/Registry.h"

void RegisterCombatComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Enemy>("Enemy");
    r.Register<GuardController>("GuardController");
    r.Register<Barrier>("Barrier");
    r.Register<BarrierManager>("BarrierManager");
    r.Register<HPBarClose>("HPBarClose");
}
