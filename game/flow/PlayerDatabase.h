#pragma once
#include <array>
#include <string>

#include "platform/core/Component.h"

class KeyValueStore;

// The player's progress in the integer key-value store: gold, the five upgrade levels, the
// level number, the army size and the enemy spawn count. It keeps no copy: every read goes to
// the store. Gold changes show a popup above the character and refresh the gold text.
class PlayerDatabase final : public Component {
public:
    static inline Ref<PlayerDatabase> Instance;

    // Every key this store writes; the game manager deletes them at the start of each level.
    static const std::array<const char*, 10> kKeys;
    static void DeleteAllKeys(KeyValueStore& store);

    void IncreaseLevel(int _increase);
    int GetLevel();

    // Adds gold (negative amounts spend it), shows the change popup and refreshes the gold text.
    void IncreaseCoin(int _increase);
    // The gold balance; the first read of a fresh store grants the starting gold.
    int GetCoin();

    int GetSpeedLevel();
    int GetHealtLevel();
    int GetCapacityLevel();
    int GetDamageLevel();
    int GetAttackDelayLevel();

    // Raise an upgrade level while it stays inside its tuning array; ignored otherwise.
    void ChangeSpeedLevel(int change);
    void ChangeHealtLevel(int change);
    void ChangeCapacityLevel(int change);
    void ChangeDamageLevel(int change);
    void ChangeAttackDelayLevel(int change);

    void IncreaseActiveArmyMembers(int _count);
    int GetActiveArmyMembers();

    // Raises the enemy spawn count, never past the tuning table's ceiling.
    void IncreaseEnemySpawnCount(int _amount);
    int GetCurrentEnemySpawnCount();

    void Fields(FieldVisitor&) override {}

private:
    void OnCreate() override;
    KeyValueStore& store() const;
    // Writes level + change under `key` when it stays below `bound`; true when written.
    bool ChangeLevel(const char* key, int change, size_t bound);
    void ShowGoldPopup(int _increase);
};
