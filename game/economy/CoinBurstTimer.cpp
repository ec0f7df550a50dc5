#include "game/economy/CoinBurstTimer.h"

#include "game/economy/SpawnAreaCoin.h"
#include "platform/core/Object.h"

void CoinBurstTimer::Fields(FieldVisitor& f) {
    BD_FIELDS(f, spawner, firstDelay, interval);
}

void CoinBurstTimer::OnFirstFrame() {
    if (!spawner) spawner = object().Get<SpawnAreaCoin>();
    StartRoutine(Bursts());
}

Routine CoinBurstTimer::Bursts() {
    co_await Seconds(firstDelay);
    while (spawner) {
        spawner->SpawnCoin();
        co_await Seconds(interval);
    }
}
