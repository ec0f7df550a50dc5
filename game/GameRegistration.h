#pragma once

// Registers every game and kit component type under the name scene files use.
void RegisterGameComponents();
