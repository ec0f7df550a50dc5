#include "game/economy/CoinBurstTimer.h"

#include "game/economy/SpawnAreaCoin.h"
#include "game/flow/GameManager.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void CoinBurstTimer::Fields(FieldVisitor& f) {
    BD_FIELDS(f, spawner, firstDelay, interval, _nextBurstAt);
    f.AtLeast("interval", interval, kMinRepeatPeriod);
}

void CoinBurstTimer::OnFirstFrame() {
    if (!spawner) spawner = object().Get<SpawnAreaCoin>();
    // A level kept and restored waits for the burst that was due, not for a fresh first delay.
    const double due = _nextBurstAt - time().gameTime();
    StartRoutine(Bursts(scene().restored() && _nextBurstAt >= 0 && due >= 0 ? due : firstDelay));
}

Routine CoinBurstTimer::Bursts(double first) {
    _nextBurstAt = time().gameTime() + first;
    co_await Seconds(first);
    // A fallen character is given no more gold; coins already flying still land.
    while (spawner && !(GameManager::Instance && GameManager::Instance->IsGameEndedForever)) {
        spawner->SpawnCoin();
        _nextBurstAt = time().gameTime() + interval;
        co_await Seconds(interval);
    }
    _nextBurstAt = -1;
}
