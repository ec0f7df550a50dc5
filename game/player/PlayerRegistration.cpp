#include "game/GameRegistration.h"
#include "platform/core/Registry.h"

void RegisterPlayerComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
}
