#pragma once
#include "platform/core/Handle.h"

class Transform;

// What the game manager plants from its tree template (game/economy/Tree, a floor above): it
// keeps the spot it was planted on, to hand back through GameManager::ChestDestroyed when felled.
class Planted {
public:
    virtual void PlantedOn(Ref<Transform> spot) = 0;

protected:
    ~Planted() = default;
};
