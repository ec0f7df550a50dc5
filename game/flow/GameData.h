#pragma once
#include "platform/core/Fields.h"

// The live counters of a level and the carrying capacity, shared by the level manager and the
// character. A stored record (assets/data/NAME.json) supplies WheatValue and the first
// MaxStacked.
class GameData final : public Asset {
public:
    static constexpr const char* kAssetKind = "gamedata";

    int Coins() const { return _coins; }
    void SetCoins(int v) { _coins = v; }
    int WheatValue() const { return _wheatValue; }
    int MaxStacked() const { return _maxStacked; }
    void SetMaxStacked(int v) { _maxStacked = v; }
    int Wheat() const { return _wheat; }
    void SetWheat(int v) { _wheat = v; }

    void Fields(FieldVisitor& f) {
        BD_FIELDS(f, _coins, _wheatValue, _maxStacked, _levelNum, _wheat);
    }

private:
    int _coins = 0;
    int _wheatValue = 0;
    int _maxStacked = 0;
    int _levelNum = 0;
    int _wheat = 0;
};
