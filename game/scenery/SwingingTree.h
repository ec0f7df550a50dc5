#pragma once
#include "platform/core/Object.h"

// One tree swayed by a TreeSwinger, with its own drawn rates and amplitudes.
struct SwingingTree {
    SwingingTree(Ref<Transform> tree_, float speedX_, float speedY_, float maxAngleX_, float maxAngleY_, float direction_)
        : tree(tree_), speedX(speedX_), speedY(speedY_), maxAngleX(maxAngleX_), maxAngleY(maxAngleY_), direction(direction_),
          heading(glm::angleAxis(direction_ * math::kDeg2Rad, Vec3(0, 1, 0))) {}

    Ref<Transform> tree;
    float speedX;
    float speedY;
    float maxAngleX;
    float maxAngleY;
    float direction;
    Quat heading;  // the turn about Y by `direction`, as the Euler rotation makes it
};
