#pragma once
#include "platform/core/Component.h"

class SpawnAreaCoin;

// Starts a coin burst `firstDelay` seconds after its first frame and then every `interval`
// seconds, on `spawner` (or the spawner on its own object), until the game is over.
class CoinBurstTimer final : public Component {
public:
    Ref<SpawnAreaCoin> spawner;
    float firstDelay = 5;
    float interval = 30;

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    // The first burst after `first` seconds, then one every interval.
    Routine Bursts(double first);

    double _nextBurstAt = -1;  // game time of the next burst; negative while none waits
};
