/*
 * Walks a grid of child transforms row by row: the first frame measures the first row into
 * Capacity, and each request turns filledPos into a row and a column.
 */
#include "game/economy/WarriorSpawnAreaManager.h"

#include "game/common/Instance.h"
#include "platform/core/Object.h"

void WarriorSpawnAreaManager::Fields(FieldVisitor& f) {
    BD_FIELDS(f, Capacity, filledPos);
}

void WarriorSpawnAreaManager::OnCreate() { ClaimInstance(Instance, *this); }

void WarriorSpawnAreaManager::OnFirstFrame() {
    const Transform& t = transform();
    Capacity = t.childCount() > 0 ? static_cast<int>(t.child(0).childCount()) : 0;
}

Transform* WarriorSpawnAreaManager::GiveMeTargetPosToMove() {
    if (Capacity <= 0) return nullptr;
    // With Capacity 4 and filledPos 6 this gives row 1, column 2.
    const size_t row = static_cast<size_t>(filledPos / Capacity);
    const size_t col = static_cast<size_t>(filledPos % Capacity);
    const Transform& t = transform();
    if (row >= t.childCount() || col >= t.child(row).childCount() || t.child(row).child(col).childCount() == 0)
        return nullptr;
    // Counted only on success, so a null answer uses up no position.
    filledPos += 1;
    return &t.child(row).child(col).child(0);
}
