/*
 * Creating the settings component requests the scene's NavigationSystem, discarding the result.
 */
#include "platform/navigation/internal/NavigationSettings.h"

#include "platform/core/Scene.h"
#include "platform/navigation/internal/NavigationSystem.h"

void NavigationSettings::OnCreate() { scene().System<NavigationSystem>(); }
