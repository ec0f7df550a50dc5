#include "game/GameRegistration.h"
#include "game/combat/HPBarClose.h"
#include "platform/core/Registry.h"

void RegisterCombatComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<HPBarClose>("HPBarClose");
}
