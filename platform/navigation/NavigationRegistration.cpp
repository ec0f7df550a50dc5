/*
 * Registers the navigation component types with the shared ComponentRegistry, each under a string
 * equal to its class name, so renaming a class leaves its registered name unchanged.
 */
#include "platform/navigation/NavigationRegistration.h"

#include "platform/core/Registry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/internal/NavObstacle.h"
#include "platform/navigation/internal/NavWalkable.h"
#include "platform/navigation/internal/NavigationSettings.h"

void RegisterNavigationComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<NavigationSettings>("NavigationSettings");
    r.Register<NavWalkable>("NavWalkable");
    r.Register<NavObstacle>("NavObstacle");
    r.Register<NavAgent>("NavAgent");
}
