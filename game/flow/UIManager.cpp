/*
 * Shows the gold and the upgrade shop and carries out purchases. Actions arrive by name in Invoke;
 * each Buy method passes a row number from 0 to 4 to Buy, which checks level and price, takes the
 * gold, raises the level through PlayerDatabase and redraws the panel. SetUpgradePanel reads the
 * levels and gold afresh, while RowOf ties a row number to its level, table size and buttons. No
 * gold or level is kept here, so PlayerDatabase and GameManager must both be live for rows to be
 * filled or bought.
 */
#include "game/flow/UIManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "game/common/Instance.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Text.h"

namespace {
void SetText(const std::vector<Ref<Text>>& texts, int k, const std::string& value) {
    // A list that is too short or a slot left empty is skipped, so a scene need not supply a text
    // for each row.
    if (k < static_cast<int>(texts.size()) && texts[k]) texts[k]->text = value;
}
}  // namespace

// One upgrade row: its stored level, how many levels its table holds, and its buttons.
struct UIManager::Row {
    int level;
    size_t length;
    // Points into the UIManager's own list, so a Row is for use within one call and must not be
    // kept.
    std::vector<Ref<SceneObject>>* buttons;
};

void UIManager::Fields(FieldVisitor& f) {
    BD_FIELDS(f, goldText, EndPanel, WinPanel, cams, CapacityPanel, GoldPanel, upgradePanel, levelTexts,
              priceTexts, adsPriceTexts, speedButtons, healtButtons, capacityButtons, damageButtons,
              attackrateButtons, nextTexts);
}

bool UIManager::Invoke(const std::string& action, const std::string& argument) {
    if (action == "SetGoldText") SetGoldText();
    else if (action == "Retry") Retry();
    else if (action == "UpgradePanelActive") UpgradePanelActive(argument != "false");
    else if (action == "BuySpeedUpgrade") BuySpeedUpgrade();
    else if (action == "BuyHealtUpgrade") BuyHealtUpgrade();
    else if (action == "BuyCapacityUpgrade") BuyCapacityUpgrade();
    else if (action == "BuyDamageUpgrade") BuyDamageUpgrade();
    else if (action == "BuyAttackRateUpgrade") BuyAttackRateUpgrade();
    else if (action == "ActivateMyCam") ActivateMyCam();
    else if (action == "ActivateFightCam") ActivateFightCam();
    else return false;
    return true;
}

void UIManager::OnCreate() { ClaimInstance(Instance, *this); }

// The text needs PlayerDatabase::Instance, which that component claims in its own OnCreate, so the
// first refresh waits for the first frame.
void UIManager::OnFirstFrame() { SetGoldText(); }

void UIManager::SetGoldText() {
    // GetCoin can grant the starting gold, so this refresh may also write to the store.
    if (goldText && PlayerDatabase::Instance) goldText->text = std::to_string(PlayerDatabase::Instance->GetCoin());
}

void UIManager::GameOver() {
    if (EndPanel) EndPanel->SetActive(true);
    if (FeedbackManager::Instance) FeedbackManager::Instance->Fail().play(*this);
}

void UIManager::Retry() {
    engine().events().Tell("retry");
    engine().ReloadActiveScene();
}

void UIManager::ActivateMyCam() {
    // The priority is set relative to the other rig, so repeating the call changes nothing: with
    // the fight rig at 10 this one becomes 11 each time. ActivateFightCam then puts the fight rig
    // at 12.
    if (cams.size() >= 2 && cams[0] && cams[1]) cams[0]->priority = cams[1]->priority + 1;
}

void UIManager::ActivateFightCam() {
    if (cams.size() >= 2 && cams[0] && cams[1]) cams[1]->priority = cams[0]->priority + 1;
}

void UIManager::UpgradePanelActive(bool isActive) {
    if (upgradePanel) upgradePanel->SetActive(isActive);
    // The rows are filled on opening only; gold or levels changed while the panel is closed show
    // up the next time it opens.
    if (isActive) SetUpgradePanel();
}

// Both singletons are dereferenced unchecked, so callers must test them first. The level is a
// snapshot and is out of date once an upgrade has been bought.
UIManager::Row UIManager::RowOf(int k) {
    PlayerDatabase& db = *PlayerDatabase::Instance;
    const GameManager& gm = *GameManager::Instance;
    switch (k) {
        case 0: return {db.GetSpeedLevel(), gm.playerSpeed.size(), &speedButtons};
        case 1: return {db.GetHealtLevel(), gm._playerHP.size(), &healtButtons};
        case 2: return {db.GetCapacityLevel(), gm._playerCapacity.size(), &capacityButtons};
        case 3: return {db.GetDamageLevel(), gm._playerDamage.size(), &damageButtons};
        default: return {db.GetAttackDelayLevel(), gm._playerAttackDelay.size(), &attackrateButtons};
    }
}

void UIManager::SetUpgradePanel() {
    if (!PlayerDatabase::Instance || !GameManager::Instance) return;
    PlayerDatabase& db = *PlayerDatabase::Instance;
    const GameManager& gm = *GameManager::Instance;

    const int capacityLevel = db.GetCapacityLevel();
    // Levels are stored from 0 and shown from 1, so a stored 2 reads "Lv. 3". The capacity row
    // shows the capacity itself, which is why its level is checked against the table before
    // indexing.
    SetText(levelTexts, 0, "Lv. " + std::to_string(db.GetSpeedLevel() + 1));
    SetText(levelTexts, 1, "Lv. " + std::to_string(db.GetHealtLevel() + 1));
    if (capacityLevel >= 0 && capacityLevel < static_cast<int>(gm._playerCapacity.size()))
        SetText(levelTexts, 2, std::to_string(gm._playerCapacity[capacityLevel]));
    SetText(levelTexts, 3, "Lv. " + std::to_string(db.GetDamageLevel() + 1));
    SetText(levelTexts, 4, "Lv. " + std::to_string(db.GetAttackDelayLevel() + 1));
    for (int k = 0; k < 5; ++k) SetText(nextTexts, k, NextLevelText(k));

    const int gold = db.GetCoin();
    // Gives the index of the button to show: 0 when the upgrade can be paid for, 1 when not. All
    // rows share one price list, indexed by the current level: with prices 50 and 100, level 1 and
    // 80 gold give 1.
    auto unaffordable = [&](int level) {
        // A level past the price table can never be paid for.
        return level < 0 || level >= static_cast<int>(gm.itemPrices.size()) || gold < gm.itemPrices[level] ? 1 : 0;
    };
    SpeedButtonsActive(unaffordable(db.GetSpeedLevel()));
    HealtButtonsActive(unaffordable(db.GetHealtLevel()));
    CapacityButtonsActive(unaffordable(db.GetCapacityLevel()));
    DamageButtonsActive(unaffordable(db.GetDamageLevel()));
    AttackRateButtonsActive(unaffordable(db.GetAttackDelayLevel()));
}

namespace {
std::string Number(float v) {
    char out[32];
    // Rounds to hundredths, and %g drops trailing zeros: 1.799 becomes "1.8" and 2.0 becomes "2".
    std::snprintf(out, sizeof out, "%g", std::round(v * 100) / 100);
    return out;
}

// "+1: 7 → 8" for a table's entries at `level` and the next, "max" past its end.
template <class T>
std::string Step(const std::vector<T>& table, int level) {
    // Both this entry and the next must exist, so level 2 of a 3-entry table is already "max".
    // Negative levels are tested first because -1 plus 1 would pass the size test.
    if (level < 0 || static_cast<size_t>(level + 1) >= table.size()) return "max";
    const float now = static_cast<float>(table[static_cast<size_t>(level)]);
    const float next = static_cast<float>(table[static_cast<size_t>(level + 1)]);
    // Only a rise needs its sign written; a drop from 2 to 1.5 already prints as "-0.5: 2 → 1.5".
    return std::string(next >= now ? "+" : "") + Number(next - now) + ": " + Number(now) + " \u2192 " + Number(next);
}

// By the game's base rules the damage and attack-rate levels are bought and shown, but no part
// of the game reads their tables: the row says so rather than promise a change.
template <class T>
std::string NoEffect(const std::vector<T>& table, int level) {
    return static_cast<size_t>(level + 1) >= table.size() ? "max" : "no effect";
}

// What the damage levels give a warrior's shot when they act on the army.
std::vector<int> WarriorDamages(const GameManager& gm) {
    // One entry per damage level, so Step reports "max" at the same level as the underlying table
    // would.
    std::vector<int> out;
    for (size_t i = 0; i < gm._playerDamage.size(); ++i) out.push_back(gm.WarriorShotDamageAt(static_cast<int>(i)));
    return out;
}

// The seconds between a warrior's shots at `level` and at the next, "2 → 1.8 s": with the drop
// written out as well the text runs into the row's level.
std::string CooldownStep(const GameManager& gm, int level) {
    if (level < 0 || static_cast<size_t>(level + 1) >= gm._playerAttackDelay.size()) return "max";
    return Number(gm.WarriorCooldownAt(level)) + " \u2192 " + Number(gm.WarriorCooldownAt(level + 1)) + " s";
}
}  // namespace

std::string UIManager::NextLevelText(int k) const {
    if (!PlayerDatabase::Instance || !GameManager::Instance) return "";
    PlayerDatabase& db = *PlayerDatabase::Instance;
    const GameManager& gm = *GameManager::Instance;
    switch (k) {
        // The tuning flag is tested before the level, so a held value reads "fixed" even at the
        // top of its table.
        case 0: return gm.IsVideoPlayerSpeed ? "fixed" : Step(gm.playerSpeed, db.GetSpeedLevel());
        case 1: return Step(gm._playerHP, db.GetHealtLevel());
        case 2: return gm.IsVideoPlayerCapacity ? "fixed" : Step(gm._playerCapacity, db.GetCapacityLevel());
        case 3:
            return gm.upgradesStrengthenArmy ? Step(WarriorDamages(gm), db.GetDamageLevel())
                                             : NoEffect(gm._playerDamage, db.GetDamageLevel());
        default:
            return gm.upgradesStrengthenArmy ? CooldownStep(gm, db.GetAttackDelayLevel())
                                             : NoEffect(gm._playerAttackDelay, db.GetAttackDelayLevel());
    }
}

void UIManager::SpeedButtonsActive(int number) { RowButtonsActive(0, number); }
void UIManager::HealtButtonsActive(int number) { RowButtonsActive(1, number); }
void UIManager::CapacityButtonsActive(int number) { RowButtonsActive(2, number); }
void UIManager::DamageButtonsActive(int number) { RowButtonsActive(3, number); }
void UIManager::AttackRateButtonsActive(int number) { RowButtonsActive(4, number); }

// Shows one button of the row and hides the rest, then writes the labels. `number` is the button
// index worked out in SetUpgradePanel, but a full row overrides it.
void UIManager::RowButtonsActive(int k, int number) {
    if (!PlayerDatabase::Instance || !GameManager::Instance) return;
    const Row row = RowOf(k);
    const std::vector<int>& prices = GameManager::Instance->itemPrices;
    // With 5 entries the last level is 4, and 4 + 1 >= 5 makes the row full; button 1 is then
    // shown however much gold there is.
    const bool atMax = static_cast<size_t>(row.level + 1) >= row.length;
    const int shown = atMax ? 1 : number;
    for (size_t i = 0; i < row.buttons->size(); ++i)
        if (SceneObject* b = (*row.buttons)[i].get()) b->SetActive(static_cast<int>(i) == shown);
    if (atMax) {
        SetText(adsPriceTexts, k, "MAX");
    } else if (row.level >= 0 && row.level < static_cast<int>(prices.size())) {
        const std::string price = std::to_string(prices[row.level]);
        // Either button may be the visible one, so both get the price. A level with no price
        // leaves the texts as they were.
        SetText(priceTexts, k, price);
        SetText(adsPriceTexts, k, price);
    }
}

void UIManager::ReduceGold(int count) {
    // Spending is a negative gain, so it also brings the loss popup and the gold text refresh from
    // IncreaseCoin.
    if (PlayerDatabase::Instance) PlayerDatabase::Instance->IncreaseCoin(-count);
}

void UIManager::BuySpeedUpgrade() { Buy(0); }
void UIManager::BuyHealtUpgrade() { Buy(1); }
void UIManager::BuyCapacityUpgrade() { Buy(2); }
void UIManager::BuyDamageUpgrade() { Buy(3); }
void UIManager::BuyAttackRateUpgrade() { Buy(4); }

void UIManager::Buy(int k) {
    if (!PlayerDatabase::Instance || !GameManager::Instance) return;
    PlayerDatabase& db = *PlayerDatabase::Instance;
    const Row row = RowOf(k);
    // The same limit as in ChangeLevel, tested before any gold is taken: ChangeLevel would refuse
    // the step without returning the payment.
    if (static_cast<size_t>(row.level + 1) >= row.length) return;
    const std::vector<int>& prices = GameManager::Instance->itemPrices;
    if (row.level < 0 || row.level >= static_cast<int>(prices.size())) return;
    // The price belongs to the level being left, so it is read before the level goes up: moving
    // from level 0 to 1 costs prices[0].
    const int price = prices[row.level];
    if (db.GetCoin() < price) {
        // Too little gold is the one refusal the player feels; a full row or a missing price
        // returns without a sign.
        engine().vibration().Vibrate(20);
        return;
    }
    ReduceGold(price);
    auto cashOut = [this] {
        if (FeedbackManager::Instance) FeedbackManager::Instance->CashOut().play(*this);
    };
    switch (k) {
        case 0: db.ChangeSpeedLevel(1); cashOut(); break;
        case 1: db.ChangeHealtLevel(1); cashOut(); break;
        case 2: cashOut(); db.ChangeCapacityLevel(1); break;
        case 3: db.ChangeDamageLevel(1); cashOut(); break;
        default: db.ChangeAttackDelayLevel(1); cashOut(); break;
    }
    engine().events().Tell("upgrade_bought", {{"row", static_cast<double>(k)}, {"price", static_cast<double>(price)}});
    // All rows are redrawn, not just row k, because the gold spent may have put the others out of
    // reach.
    SetUpgradePanel();
}
