#include "game/combat/HPBarClose.h"

#include "game/flow/GameManager.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

void HPBarClose::StartTimer() {
    closeTimer = 0;
    CanCount = true;
    if (GameManager::Instance) maxTime = GameManager::Instance->HPBarCloseDur;
}

void HPBarClose::OnFrame() {
    if (!CanCount) return;
    closeTimer += time().frameTime();
    // CanCount stays set: the hidden bar gets no frames, and the next hit restarts the count.
    if (closeTimer >= maxTime) object().SetActive(false);
}
