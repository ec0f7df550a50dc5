#pragma once
#include "platform/core/Object.h"

// Marks an object's box collider as a volume agents walk around.
class NavObstacle final : public Component {};
