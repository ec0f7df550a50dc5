/*
 * Reads and writes the player's progress through the engine's key-value store, so a change is
 * visible to the next reader at once. Gold passes through GetCoin, which may first grant the
 * starting amount, and IncreaseCoin then writes the sum, spawns a popup and refreshes the display.
 * The upgrade methods share ChangeLevel, which takes its upper bound from the size of the matching
 * GameManager table; speed, health and capacity also notify the character. Without a GameManager,
 * upgrade and enemy spawn changes do nothing.
 */
#include "game/flow/PlayerDatabase.h"

#include <string>

#include "game/common/Character.h"
#include "game/common/Instance.h"
#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "platform/base/Numbers.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"

namespace {
constexpr const char* kCoin = "current_coin";
constexpr const char* kFirstTime = "IsFirstTime";
constexpr const char* kLevel = "current_level";
constexpr const char* kSpeedLevel = "players_move_speed_level";
constexpr const char* kHealthLevel = "players_collect_speed_level";
constexpr const char* kCapacityLevel = "players_total_capacity_level";
constexpr const char* kDamageLevel = "players_total_damage_level";
constexpr const char* kAttackDelayLevel = "players_total_attack_delay_level";
constexpr const char* kArmy = "active_army_members_count";
constexpr const char* kEnemySpawnCount = "current_enemy_spawn_count_";

// GetCoin only compares the stored marker with 0, so what matters is that this value is not 0.
constexpr int kFirstTimeMarker = 255;
const Vec3 kPopupRise{0, 2, 0};
const Vec3 kPopupEndScale{0.5f, 0.5f, 0.5f};
constexpr Color kGainColor{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kLossColor{1, 0, 0, 1};
}  // namespace

const std::array<const char*, 10> PlayerDatabase::kKeys{kCoin,          kFirstTime,        kLevel,
                                                         kSpeedLevel,    kHealthLevel,      kCapacityLevel,
                                                         kDamageLevel,   kAttackDelayLevel, kArmy,
                                                         kEnemySpawnCount};

void PlayerDatabase::DeleteAllKeys(KeyValueStore& store) {
    // The first-time marker goes too, so the next GetCoin with a live GameManager grants the
    // starting gold again.
    for (const char* key : kKeys) store.Delete(key);
}

void PlayerDatabase::OnCreate() { ClaimInstance(Instance, *this); }

KeyValueStore& PlayerDatabase::store() const { return engine().store(); }

void PlayerDatabase::IncreaseLevel(int _increase) {
    store().Set(kLevel, numbers::SaturatingAdd(store().Get(kLevel), _increase));
}

int PlayerDatabase::GetLevel() {
    // A level of 0 counts as not set yet and is stored as 1, so the caller gets 1 and later reads
    // agree.
    if (store().Get(kLevel) == 0) store().Set(kLevel, 1);
    return store().Get(kLevel);
}

int PlayerDatabase::GetCoin() {
    // Both the balance and the marker must be 0, so a player who has spent everything is not given
    // the starting gold twice. Without a GameManager nothing is marked, and a later read can still
    // make the grant.
    if (store().Get(kCoin) == 0 && store().Get(kFirstTime) == 0 && GameManager::Instance) {
        store().Set(kFirstTime, kFirstTimeMarker);
        store().Set(kCoin, GameManager::Instance->beginCoin);
    }
    return store().Get(kCoin);
}

// The balance comes from GetCoin rather than straight from the store, so a pending starting grant
// is counted first: with beginCoin 50, a first call with -20 leaves 30.
void PlayerDatabase::IncreaseCoin(int _increase) {
    // Saturates: a starting gold near the top of int must not wrap to a debt.
    store().Set(kCoin, numbers::SaturatingAdd(GetCoin(), _increase));
    ShowGoldPopup(_increase);
    // SetGoldText reads the balance back through GetCoin, so the new value must be stored before
    // this call.
    if (UIManager::Instance) UIManager::Instance->SetGoldText();
}

void PlayerDatabase::ShowGoldPopup(int _increase) {
    if (!Character::Instance || !GameManager::Instance) return;
    const float life = GameManager::Instance->plusTextDestroyDur;
    auto plusText = LoadTemplate("PlusText");
    SceneObject& popup =
        Instantiate(*plusText, Character::Instance->transform().position() + kPopupRise, Quat{1, 0, 0, 0});
    // The shrink and the delayed Destroy below use the same duration, so the popup reaches half
    // scale as its life ends.
    scene().tweens().ScaleTo(popup.transform(), kPopupEndScale, life);
    if (auto* label = popup.GetInChildren<Text>(true)) {
        // Only gains need a sign added, as to_string writes the minus itself. A change of 0 takes
        // the other branch and shows a red "0".
        if (_increase >= 1) {
            label->color = kGainColor;
            label->text = "+" + std::to_string(_increase);
        } else {
            label->color = kLossColor;
            label->text = std::to_string(_increase);
        }
    }
    Destroy(popup, life);
}

int PlayerDatabase::GetSpeedLevel() { return store().Get(kSpeedLevel); }
int PlayerDatabase::GetHealtLevel() { return store().Get(kHealthLevel); }
int PlayerDatabase::GetCapacityLevel() { return store().Get(kCapacityLevel); }
int PlayerDatabase::GetDamageLevel() { return store().Get(kDamageLevel); }
int PlayerDatabase::GetAttackDelayLevel() { return store().Get(kAttackDelayLevel); }

// The bound is a table size, so the highest level is one below it. With 5 entries, level 3 plus 1
// stores 4; another step gives 5, which is refused, and the stored 4 stays.
bool PlayerDatabase::ChangeLevel(const char* key, int change, size_t bound) {
    const int next = store().Get(key) + change;
    if (next >= static_cast<int>(bound)) return false;
    store().Set(key, next);
    return true;
}

void PlayerDatabase::ChangeSpeedLevel(int change) {
    if (!GameManager::Instance) return;
    // The character is told only after the new level has been written, and not at all when
    // ChangeLevel refuses it.
    if (ChangeLevel(kSpeedLevel, change, GameManager::Instance->playerSpeed.size()) && Character::Instance)
        Character::Instance->SpeedChanged();
}

void PlayerDatabase::ChangeHealtLevel(int change) {
    if (!GameManager::Instance) return;
    if (ChangeLevel(kHealthLevel, change, GameManager::Instance->_playerHP.size()) && Character::Instance)
        Character::Instance->HPChanged();
}

void PlayerDatabase::ChangeCapacityLevel(int change) {
    if (!GameManager::Instance) return;
    if (ChangeLevel(kCapacityLevel, change, GameManager::Instance->_playerCapacity.size()) && Character::Instance)
        Character::Instance->CapacityChanged();
}

// Nobody is notified here or in ChangeAttackDelayLevel; the new level is only stored.
void PlayerDatabase::ChangeDamageLevel(int change) {
    if (!GameManager::Instance) return;
    ChangeLevel(kDamageLevel, change, GameManager::Instance->_playerDamage.size());
}

void PlayerDatabase::ChangeAttackDelayLevel(int change) {
    if (!GameManager::Instance) return;
    ChangeLevel(kAttackDelayLevel, change, GameManager::Instance->_playerAttackDelay.size());
}

void PlayerDatabase::IncreaseActiveArmyMembers(int _count) { store().Set(kArmy, numbers::SaturatingAdd(GetActiveArmyMembers(), _count)); }

int PlayerDatabase::GetActiveArmyMembers() { return store().Get(kArmy); }

void PlayerDatabase::IncreaseEnemySpawnCount(int _amount) {
    if (!GameManager::Instance) return;
    const int ceiling = GameManager::Instance->_VideoEnemySpawnMaxWorld;
    // The saturating add keeps a huge amount from wrapping below the ceiling test. With a count of
    // 8, an amount of 5 and a ceiling of 10, the stored result is 10.
    const int next = numbers::SaturatingAdd(GetCurrentEnemySpawnCount(), _amount);
    store().Set(kEnemySpawnCount, next <= ceiling ? next : ceiling);
}

int PlayerDatabase::GetCurrentEnemySpawnCount() { return store().Get(kEnemySpawnCount); }
