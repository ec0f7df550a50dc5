#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

void RegisterPlatformComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Transform>("Transform");
    r.Register<Camera>("Camera");
    r.Register<Text>("Text");
}
