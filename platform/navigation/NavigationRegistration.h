#pragma once

// Registers the navigation components (settings, walkable and obstacle markers, agent).
void RegisterNavigationComponents();
