#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

class Text;
class VirtualCamera;

// The head-up display: gold text, the upgrade shop panel with its five rows, the game-over
// panel, the retry and the switch between two camera rigs.
class UIManager final : public Component {
public:
    static inline Ref<UIManager> Instance;

    Ref<Text> goldText;
    Ref<SceneObject> EndPanel;  // shown at game over
    Ref<SceneObject> WinPanel;
    std::vector<Ref<VirtualCamera>> cams;  // [0] the character's rig, [1] the fight rig
    Ref<SceneObject> CapacityPanel;
    Ref<SceneObject> GoldPanel;
    // While active the stick is hidden and reads nothing.
    Ref<SceneObject> upgradePanel;
    std::vector<Ref<Text>> levelTexts;     // per row: speed, health, capacity, damage, attack rate
    std::vector<Ref<Text>> priceTexts;     // price on button 0 of each row
    std::vector<Ref<Text>> adsPriceTexts;  // price or "MAX" on button 1 of each row
    std::vector<Ref<SceneObject>> speedButtons;  // button 0 (affordable), button 1 (not, or max)
    std::vector<Ref<SceneObject>> healtButtons;
    std::vector<Ref<SceneObject>> capacityButtons;
    std::vector<Ref<SceneObject>> damageButtons;
    std::vector<Ref<SceneObject>> attackrateButtons;
    // Per row, what the next level gives ("+1: 7 → 8"); none leaves the rows as they are.
    std::vector<Ref<Text>> nextTexts;

    // What buying row k (0 speed ... 4 attack rate) gives now: "+1: 7 → 8", "max" at the top,
    // "fixed" when the tuning holds the value whatever the level, "no effect" for a value
    // nothing in the game reads. With GameManager.upgradesStrengthenArmy the damage and
    // attack-rate rows give a warrior's shot damage and the seconds between its shots.
    std::string NextLevelText(int k) const;

    // Shows the stored gold; called after every change of gold.
    void SetGoldText();
    // Called by the game manager when the game is over.
    void GameOver();
    // Loads the active scene again.
    void Retry();
    void UpgradePanelActive(bool isActive);
    void BuySpeedUpgrade();
    void BuyHealtUpgrade();
    void BuyCapacityUpgrade();
    void BuyDamageUpgrade();
    void BuyAttackRateUpgrade();
    // Makes cams[0] (the character's rig) the live one.
    void ActivateMyCam();
    // Makes cams[1] (the fight rig) the live one.
    void ActivateFightCam();

    // Button actions: the operations above by name; "UpgradePanelActive" takes "true"/"false".
    bool Invoke(const std::string& action, const std::string& argument) override;
    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;

    void SetUpgradePanel();
    void ReduceGold(int count);
    void SpeedButtonsActive(int number);
    void HealtButtonsActive(int number);
    void CapacityButtonsActive(int number);
    void DamageButtonsActive(int number);
    void AttackRateButtonsActive(int number);

    struct Row;
    Row RowOf(int k);
    void RowButtonsActive(int k, int number);
    void Buy(int k);
};
