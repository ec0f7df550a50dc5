/*
 * Runs one endless routine that asks a SpawnAreaCoin for a burst, waits, and asks again. The
 * end-of-game test comes before each burst, so a game ending during a wait stops the next one.
 */
#include "game/economy/CoinBurstTimer.h"

#include "game/economy/SpawnAreaCoin.h"
#include "game/flow/GameManager.h"
#include "platform/core/Object.h"

void CoinBurstTimer::Fields(FieldVisitor& f) {
    BD_FIELDS(f, spawner, firstDelay, interval);
    // Bounds the wait between bursts from below, since Bursts loops at this pace.
    f.AtLeast("interval", interval, kMinRepeatPeriod);
}

void CoinBurstTimer::OnFirstFrame() {
    if (!spawner) spawner = object().Get<SpawnAreaCoin>();
    StartRoutine(Bursts());
}

Routine CoinBurstTimer::Bursts() {
    co_await Seconds(firstDelay);
    // A fallen character is given no more gold; coins already flying still land.
    while (spawner && !(GameManager::Instance && GameManager::Instance->IsGameEndedForever)) {
        spawner->SpawnCoin();
        co_await Seconds(interval);
    }
}
