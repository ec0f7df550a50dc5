#pragma once
#include "platform/core/Object.h"

// Marks an object's top as ground agents walk on: the top face of its box collider, or without
// one a flat 1 x 1 square through its origin, scaled by its transform.
class NavWalkable final : public Component {};
