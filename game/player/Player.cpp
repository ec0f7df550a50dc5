#include "game/player/Player.h"

#include "game/flow/LevelManager.h"

void Player::Fields(FieldVisitor& f) {
    f.Field("_gameData", _gameData);
    f.Field("_levelManager", _levelManager);
}
