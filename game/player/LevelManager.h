#pragma once
#include <vector>

#include "game/flow/GameData.h"
#include "game/flow/InputSystem.h"
#include "game/player/LevelStateEnum.h"
#include "platform/core/Assets.h"
#include "platform/core/Object.h"

class Text;
class Player;

// Opens a level: resets the shared counters, hands the character its references, fills the two
// counter labels and puts the level into play. Every frame it reads the pointer and advances
// the level state; it owns the carried-item counter and a coin counter.
class LevelManager final : public Component {
public:
    void ChangeLevelState(LevelStateEnum newLevelState);
    // +1 when an item is taken onto a stack, -1 when one leaves it in a hand-over.
    void AddWheat(int value);
    void AddCoins(int value);
    // Shows the carried count against the capacity in force; the character calls it whenever
    // the capacity changes.
    void ShowCarried();
    void SpawnCoin(const Vec3& startPosition);

    // Scene events: "AddCoins" with a whole number, "SpawnCoin" with a position (unused; may be
    // left out).
    bool Invoke(const std::string& action, const std::string& argument) override;

    LevelStateEnum levelState() const { return _levelState; }
    TouchInfo touchInfo() const { return _inputSystem.touchInfo(); }

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void LevelStateManager();
    void UpdateTXT(const std::string& value, Text* txtObj);
    Routine ScaleTXT(float time, Ref<Text> txtObj);
    std::string CarriedText() const;

    AssetRef<GameData> _gameData;
    Ref<Text> _coinsTMP;
    Ref<Text> _wheatTMP;
    AssetRef<Template> _coinImg;
    float _txtScaleTime = 0;
    Vec3 _txtScaleMax{0};
    std::vector<Ref<SceneObject>> _disableIngame;
    std::vector<Ref<SceneObject>> _enableIngame;  // kept as scene data; no state change uses it
    LevelStateEnum _levelState = LevelStateEnum::WaitingTap;
    InputSystem _inputSystem;
    Ref<Player> _player;
};
