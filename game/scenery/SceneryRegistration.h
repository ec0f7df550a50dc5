#pragma once

// Water, TreeSwinger, Rotate, RotStabler.
void RegisterSceneryComponents();
