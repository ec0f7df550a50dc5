#include "platform/core/Object.h"
#include "platform/core/Registry.h"

void RegisterPlatformComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Transform>("Transform");
}
