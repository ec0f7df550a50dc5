/*
 * Gathers the game's component set-up into one call: the seven subsystem registrations run one
 * after another in a fixed order, and the game layers are named last. It keeps no state itself.
 */
#include "game/GameRegistration.h"

#include "game/combat/CombatRegistration.h"
#include "game/common/Layers.h"
#include "game/economy/EconomyRegistration.h"
#include "game/flow/FlowRegistration.h"
#include "game/hud/HudRegistration.h"
#include "game/player/PlayerRegistration.h"
#include "game/scenery/SceneryRegistration.h"
#include "game/stages/StageRegistration.h"

void RegisterGameComponents() {
    RegisterFlowComponents();
    RegisterStageComponents();
    RegisterPlayerComponents();
    RegisterEconomyComponents();
    RegisterCombatComponents();
    RegisterSceneryComponents();
    RegisterHudComponents();
    layers::NameGameLayers();
}
