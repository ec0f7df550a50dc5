/*
 * Puts the four scenery components into the shared component registry, each under a name spelled
 * the same as its class.
 */
#include "game/scenery/SceneryRegistration.h"

#include "game/scenery/RotStabler.h"
#include "game/scenery/Rotate.h"
#include "game/scenery/TreeSwinger.h"
#include "game/scenery/Water.h"
#include "platform/core/Registry.h"

void RegisterSceneryComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Water>("Water");
    r.Register<TreeSwinger>("TreeSwinger");
    r.Register<Rotate>("Rotate");
    r.Register<RotStabler>("RotStabler");
}
