#include "game/GameRegistration.h"
#include "platform/core/Registry.h"

void RegisterEconomyComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
}
