#include "game/GameRegistration.h"
#include "platform/core/Registry.h"

void RegisterFlowComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
}
