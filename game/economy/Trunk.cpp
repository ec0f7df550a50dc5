/*
 * Starts a routine on the first frame that waits `_time` seconds and destroys the object.
 */
#include "game/economy/Trunk.h"

#include "platform/core/Object.h"

void Trunk::Fields(FieldVisitor& f) { BD_FIELDS(f, _time); }

void Trunk::OnFirstFrame() { StartRoutine(DestroyOnTime(_time)); }

Routine Trunk::DestroyOnTime(float time) {
    co_await Seconds(time);
    Destroy(object());
}
