#pragma once

// Registers every game and kit component type under the name scene files use.
void RegisterGameComponents();

// One per subsystem folder.
void RegisterFlowComponents();
void RegisterPlayerComponents();
void RegisterEconomyComponents();
void RegisterCombatComponents();
void RegisterSceneryComponents();
// What the player sees beyond the rules: guidance, warnings, pause, settings, summaries.
void RegisterHudComponents();
