#pragma once
#include "game/flow/GameData.h"
#include "platform/core/Object.h"

class LevelManager;

// The character the user steers.
class Player final : public Component {
public:
    static inline Ref<Player> Instance;

    // Handed over by the level manager when it is created.
    void SetGameData(AssetRef<GameData> data) { _gameData = std::move(data); }
    void SetLevelManager(Ref<LevelManager> manager) { _levelManager = manager; }

    void Fields(FieldVisitor& f) override;

private:
    AssetRef<GameData> _gameData;
    Ref<LevelManager> _levelManager;
};
