/*
 * Requests the scene's NavigationSystem as soon as a settings component is created.
 */
#include "platform/navigation/NavigationSettings.h"

#include "platform/core/Scene.h"
#include "platform/navigation/NavigationSystem.h"

void NavigationSettings::OnCreate() { scene().System<NavigationSystem>(); }
