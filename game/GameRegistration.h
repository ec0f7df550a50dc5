#pragma once

// Registers every game component type under the name scene files use; each subsystem folder
// registers its own (the kit has RegisterKitComponents).
void RegisterGameComponents();

// One per subsystem folder.
void RegisterFlowComponents();
void RegisterPlayerComponents();
void RegisterEconomyComponents();
void RegisterCombatComponents();
void RegisterSceneryComponents();
// What the player sees beyond the rules: guidance, warnings, pause, settings, summaries.
void RegisterHudComponents();
