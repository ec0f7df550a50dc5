#include "game/GameRegistration.h"
#include "platform/core/Registry.h"

void RegisterCombatComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
}
