/*
 * Adds to a stored yaw, starting from the object's first-frame orientation.
 */
#include "game/scenery/Rotate.h"

#include "platform/core/Time.h"

void Rotate::OnFirstFrame() { angle = transform().eulerAngles(); }

void Rotate::OnFrame() {
    angle.y += 100.0f * time().frameTime();
    transform().SetEulerAngles(angle);
}
