#pragma once
#include "game/combat/UnitHealth.h"

// A defensive piece in a barrier slot: built once by the barrier manager, it draws and absorbs
// enemy fire until its hit points run out, then falls for good.
class Barrier final : public UnitHealth {
public:
    Barrier() : UnitHealth(1) {}

    bool IsBarrierActive = false;  // set when the slot is built; never cleared

    // Builds the barrier: full hit points and its collider on.
    void StartMe();

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void Die() override;
};
