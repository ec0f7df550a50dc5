#pragma once

// Registers the physics components (bodies, colliders, settings) with the component registry.
void RegisterPhysicsComponents();
