#pragma once

// Registers every game and kit component type under the name scene files use.
void RegisterGameComponents();

// One per subsystem folder.
void RegisterFlowComponents();
void RegisterPlayerComponents();
void RegisterEconomyComponents();
void RegisterCombatComponents();
void RegisterSceneryComponents();
