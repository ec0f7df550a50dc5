#pragma once
#include "platform/core/Object.h"
#include "platform/core/Time.h"

// Turns `unit` about the vertical towards `target`, by at most `rate` degrees per second of
// game time so far, not of frame time: a unit turns slowly only in the first seconds of play.
// Returns whether it turned.
inline bool TurnFlatTowards(Component& unit, const Transform& target, float rate) {
    Vec3 direction = target.position() - unit.transform().position();
    direction.y = 0;
    const Quat wanted = math::LookRotation(direction);
    const float maxDegrees = static_cast<float>(unit.time().gameTime()) * rate;
    return unit.transform().TurnTo(math::RotateTowards(unit.transform().rotation(), wanted, maxDegrees));
}
