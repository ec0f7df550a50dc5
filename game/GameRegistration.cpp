/*
 * Forwards to the six subsystem registration functions, one after another, in a fixed order.
 */
#include "game/GameRegistration.h"

void RegisterGameComponents() {
    RegisterFlowComponents();
    RegisterPlayerComponents();
    RegisterEconomyComponents();
    RegisterCombatComponents();
    RegisterSceneryComponents();
    RegisterHudComponents();
}
