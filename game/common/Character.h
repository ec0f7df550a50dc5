#pragma once
#include <string>

#include "platform/core/Component.h"

// The character as the parts of the level beneath it see it: upgrades reload its values, enemies
// aim at it and their bullets hit it, coins fly to it, and the stage ladder reads its health and
// cheers its win. game/player/Player is the one there is; it sits above the units, the pads and
// the stages it uses, so they reach it through this.
class Character : public Component {
public:
    // The live character, the same as Player::Instance.
    static inline Ref<Character> Instance;

    virtual bool alive() const = 0;
    virtual int hitPoints() const = 0;
    virtual int maxHp() const = 0;

    // A unit of kind `by`, which stood in the player's view when it fired or not, hit it.
    virtual void TakeHit(int damage, const std::string& by, bool seen) = 0;
    // Reload one upgradeable value after its level changed.
    virtual void SpeedChanged() = 0;
    virtual void HPChanged() = 0;
    virtual void CapacityChanged() = 0;
    virtual void AnimWin(bool value) = 0;
};
