#pragma once
#include "platform/core/Component.h"

// Hands out target positions from a grid: its children are rows, a row's children are slots,
// a slot's first child is the position.
class WarriorSpawnAreaManager final : public Component {
public:
    static inline Ref<WarriorSpawnAreaManager> Instance;

private:
    int Capacity = 0;  // slots per row

public:
    int filledPos = 0;  // positions handed out so far

    // The next free position, row by row; null once the grid is used up.
    Transform* GiveMeTargetPosToMove();

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
};
