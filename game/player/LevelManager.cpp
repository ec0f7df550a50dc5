/*
 * Starts the level and keeps the coin and carried-wheat labels in step with the game data.
 * OnCreate prepares the data, shows both counts, links the player to the data and to this manager,
 * and enters play last. AddWheat and AddCoins change the data first and then show what it holds,
 * enlarging the label for a moment.
 */
#include "game/player/LevelManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "game/common/EventArguments.h"
#include "game/player/Player.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/core/Engine.h"
#include "platform/ui/Text.h"

void LevelManager::Fields(FieldVisitor& f) {
    BD_FIELDS(f, _gameData, _coinsTMP, _wheatTMP, _coinImg, _txtScaleTime, _txtScaleMax, _disableIngame,
              _enableIngame, _levelState, _inputSystem, _player);
}

// A bad argument is warned about and still returns true; false is kept for an action not known
// here. SpawnCoin also accepts an empty argument list and then uses the zero position.
bool LevelManager::Invoke(const std::string& action, const std::string& argument) {
    const EventArguments args(argument);
    if (action == "AddCoins") {
        int value = 0;
        if (args.Whole(0, value)) AddCoins(value);
        else WarnBadArgument(object().path(), action, argument, "a whole number");
    } else if (action == "SpawnCoin") {
        Vec3 at{0};
        if (args.size() == 0 || args.Vector(0, at)) SpawnCoin(at);
        else WarnBadArgument(object().path(), action, argument, "a position \"x y z\" or nothing");
    } else {
        return false;
    }
    return true;
}

void LevelManager::OnCreate() {
    // This comes before the labels are filled, so that they show the counts as they stand after
    // StartLevel.
    if (_gameData) _gameData->StartLevel();
    _levelState = LevelStateEnum::WaitingTap;
    _inputSystem = InputSystem(&engine());
    if (Text* coins = _coinsTMP.get()) coins->text = std::to_string(_gameData ? _gameData->Coins() : 0);
    ShowCarried();

    SceneObject* playerObject = FindObject("Player");
    Player* player = playerObject ? playerObject->Get<Player>() : nullptr;
    if (!player) {
        // Without the character there is nothing to play: say so and stay out of play.
        logging::Error("the level cannot start: it has no active object named \"Player\" with a Player component");
        return;
    }
    _player = player;
    // The player gets its data and manager before the state changes to Ingame.
    player->SetGameData(_gameData);
    player->SetLevelManager(this);
    ChangeLevelState(LevelStateEnum::Ingame);
}

void LevelManager::OnFrame() {
    _inputSystem.ReadInput();
    LevelStateManager();
}

void LevelManager::LevelStateManager() {
    if (_levelState == LevelStateEnum::WaitingTap && _inputSystem.touchInfo().Phase == TouchPhase::Ended)
        ChangeLevelState(LevelStateEnum::Ingame);
}

void LevelManager::ChangeLevelState(LevelStateEnum newLevelState) {
    // The listed objects are switched off only on the step from waiting to play, so setting Ingame
    // again leaves them as they are.
    if (newLevelState == LevelStateEnum::Ingame && _levelState == LevelStateEnum::WaitingTap)
        for (const Ref<SceneObject>& o : _disableIngame)
            if (SceneObject* obj = o.get()) obj->SetActive(false);
    _levelState = newLevelState;
}

// "00" number format: at least two digits, the sign in front.
std::string LevelManager::CarriedText() const {
    const int wheat = _gameData ? _gameData->Wheat() : 0;
    const int max = _gameData ? _gameData->MaxStacked() : 0;
    // The sign is set aside so that the zero goes between it and the digit: with a maximum of 20,
    // 7 reads "07/20" and -5 reads "-05/20".
    std::string digits = std::to_string(std::abs(wheat));
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return (wheat < 0 ? "-" : "") + digits + "/" + std::to_string(max);
}

void LevelManager::AddWheat(int value) {
    if (!_gameData) return;
    // A sum beyond the range of int stops at its limit instead of overflowing.
    _gameData->SetWheat(numbers::SaturatingAdd(_gameData->Wheat(), value));
    UpdateTXT(CarriedText(), _wheatTMP.get());
}

// Sets the text without the enlargement that AddWheat gives it.
void LevelManager::ShowCarried() {
    if (Text* wheat = _wheatTMP.get()) wheat->text = CarriedText();
}

void LevelManager::AddCoins(int value) {
    if (!_gameData) return;
    // The value is a number of units, each worth WheatValue coins: 3 units at 5 add 15. A total
    // above 9999 is cut, so 9990 + 15 is stored as 9999, while a negative total is kept. The label
    // below reads the stored count back and so shows the cut one.
    const long coins = static_cast<long>(_gameData->Coins()) + static_cast<long>(value) * _gameData->WheatValue();
    _gameData->SetCoins(static_cast<int>(std::clamp(coins, static_cast<long>(INT_MIN), 9999L)));
    UpdateTXT(std::to_string(_gameData->Coins()), _coinsTMP.get());
    if (Text* t = _coinsTMP.get())
        t->color = _gameData->Coins() < _gameData->WheatValue() ? Color{1, 1, 1, 1} : Color{1, 0, 0, 1};
}

void LevelManager::UpdateTXT(const std::string& value, Text* txtObj) {
    if (!txtObj) return;
    txtObj->text = value;
    StartRoutine(ScaleTXT(_txtScaleTime, txtObj));
}

// The label is held as a Ref and tested again after the wait, because it may be gone by then.
Routine LevelManager::ScaleTXT(float time, Ref<Text> txtObj) {
    if (txtObj) txtObj->transform().SetLocalScale(_txtScaleMax);
    co_await Seconds(time);
    if (txtObj) txtObj->transform().SetLocalScale(Vec3(1, 1, 1));
}

void LevelManager::SpawnCoin(const Vec3& /*startPosition*/) {
    Text* label = _coinsTMP.get();
    if (!_coinImg || !label) return;
    // The coin becomes a sibling of the coin label, and its place does not depend on the position
    // passed in.
    scene().Instantiate(*_coinImg, label->transform().parent());
}
