#pragma once
#include <optional>

#include "platform/core/Fields.h"

// The live counters of a level and the carrying capacity, shared by the level manager and the
// character. A stored record (assets/data/NAME.json) supplies WheatValue and the first
// MaxStacked. The record outlives a scene; each level starts it over (StartLevel).
class GameData final : public Asset {
public:
    static constexpr const char* kAssetKind = "gamedata";

    int Coins() const { return _coins; }
    void SetCoins(int v) { _coins = v; }
    int WheatValue() const { return _wheatValue; }
    int MaxStacked() const { return levelMaxStacked_.value_or(_maxStacked); }
    void SetMaxStacked(int v) { levelMaxStacked_ = v; }
    int Wheat() const { return _wheat; }
    void SetWheat(int v) { _wheat = v; }
    // A new level: no items carried, no coins, and the stored capacity until the level sets its
    // own, so a capacity bought in the last level does not carry over.
    void StartLevel() {
        _wheat = 0;
        _coins = 0;
        levelMaxStacked_.reset();
    }

    void Fields(FieldVisitor& f) {
        BD_FIELDS(f, _coins, _wheatValue, _maxStacked, _levelNum, _wheat);
    }

private:
    int _coins = 0;
    int _wheatValue = 0;
    int _maxStacked = 0;
    int _levelNum = 0;
    int _wheat = 0;
    std::optional<int> levelMaxStacked_;  // set during a level; _maxStacked stays as stored
};
