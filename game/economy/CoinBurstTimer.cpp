#include "game/economy/CoinBurstTimer.h"

#include "game/economy/SpawnAreaCoin.h"
#include "platform/core/Object.h"

void CoinBurstTimer::Fields(FieldVisitor& f) {
    f.Field("spawner", spawner);
    f.Field("firstDelay", firstDelay);
    f.Field("interval", interval);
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
