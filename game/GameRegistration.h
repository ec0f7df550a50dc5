#pragma once

// Registers every game component type under the name scene files use; each subsystem folder
// registers its own (XRegistration.h there; the kit has RegisterKitComponents).
void RegisterGameComponents();
