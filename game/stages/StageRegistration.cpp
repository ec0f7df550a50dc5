/*
 * Makes the stage director available to the registry by name.
 */
#include "game/stages/StageRegistration.h"

#include "game/stages/StageDirector.h"
#include "platform/core/Registry.h"

void RegisterStageComponents() { ComponentRegistry::Instance().Register<StageDirector>("StageDirector"); }
