#pragma once

// What the player sees beyond the rules: guidance, warnings, pause, settings, summaries.
void RegisterHudComponents();
