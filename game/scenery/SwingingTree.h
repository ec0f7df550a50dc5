#pragma once
#include "platform/core/Object.h"

// One tree swayed by a TreeSwinger, with its own drawn rates and amplitudes.
struct SwingingTree {
    SwingingTree(Ref<Transform> tree_, float speedX_, float speedY_, float maxAngleX_, float maxAngleY_, float direction_)
        : tree(tree_), speedX(speedX_), speedY(speedY_), maxAngleX(maxAngleX_), maxAngleY(maxAngleY_), direction(direction_) {}

    Ref<Transform> tree;
    float speedX;
    float speedY;
    float maxAngleX;
    float maxAngleY;
    float direction;
};
