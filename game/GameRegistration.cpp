#include "game/GameRegistration.h"

#include "platform/core/Registry.h"

void RegisterGameComponents() {}
