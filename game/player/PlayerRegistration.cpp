#include "game/GameRegistration.h"
#include "game/player/Player.h"
#include "platform/core/Registry.h"

void RegisterPlayerComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Player>("Player");
}
