#pragma once
#include "platform/base/Math.h"

class GameManager;

// Makes a warrior of `type` at `position` from the game manager's warrior template and sends it
// to the manager's next fight position (GameManager::FreePosition); refused when only one slot
// would remain.
void SpawnWarrior(GameManager& gm, int type, Vec3 position);
