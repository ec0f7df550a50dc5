#include "game/GameRegistration.h"
#include "platform/core/Registry.h"

void RegisterSceneryComponents() {
    [[maybe_unused]] ComponentRegistry& r = ComponentRegistry::Instance();
}
