#pragma once
#include "platform/core/Component.h"

class SceneObject;

// Throws bursts of coins in a fan from `SpawnCoinPos`; half a second after its throw each coin
// homes in on the character and adds one gold when caught.
class SpawnAreaCoin final : public Component {
public:
    Ref<Transform> SpawnCoinPos;

    // Starts one burst; bursts may overlap.
    void SpawnCoin();

    bool Invoke(const std::string& action, const std::string& argument) override;
    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    Routine SpawnCoins();
    Routine MovingToTarget(Ref<SceneObject> coin);
};
