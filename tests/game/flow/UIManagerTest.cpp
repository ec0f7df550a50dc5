/*
 * Works the upgrade shop through UIManager and checks the gold, the levels and the texts on the
 * panel. A purchase goes from UIManager to PlayerDatabase, which holds gold and levels, and comes
 * back as new row texts, a sound, or a vibration when the gold is short. Most tests set the gold
 * first and then open the panel, so the rows start out matching it. Further tests cover camera
 * priorities, the end panel with its retry, and the text that announces each row's next level.
 */
#include <gtest/gtest.h>

#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/flow/UIManager.h"
#include "game/player/Player.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

// Spelled as the button objects are named in the fixture, because Button builds paths from these
// strings. The order fixes the row number k used throughout, so it has to agree with Level, BuyRow
// and NextLevelText.
const char* const kRows[] = {"Speed", "Healt", "Capacity", "Damage", "Rate"};

class Shop : public ::testing::Test {
protected:
    // The pointers are taken after the first frame. They belong to the loaded scene, so after a
    // retry the manager has to be fetched again.
    void SetUp() override {
        world.LoadFixture("economy_shop");
        world.Step();
        ui = UIManager::Instance.get();
        db = PlayerDatabase::Instance.get();
    }
    // Writes to the store directly and updates no text. Open the panel afterwards when the shown
    // prices and buttons matter.
    void SetGold(int gold) {
        world.store().Set("IsFirstTime", 255);
        world.store().Set("current_coin", gold);
    }
    std::string Shown(const char* kind, int k) {
        return world.scene().FindByPath("Canvas/Shop/" + std::string(kind) + std::to_string(k))->Get<Text>()->text;
    }
    // Which of a row's two buttons is active: 0, 1, or -1 for anything else.
    int Button(int k) {
        const bool b0 = world.scene().FindByPath(std::string("Canvas/Shop/") + kRows[k] + "0")->activeSelf();
        const bool b1 = world.scene().FindByPath(std::string("Canvas/Shop/") + kRows[k] + "1")->activeSelf();
        // Both buttons on or both off gives -1, so a row in a broken state fails a check for 0 or
        // 1. In the tests, button 0 is up while the gold covers the price and button 1 when it
        // does not or the row is at its maximum.
        return b0 && !b1 ? 0 : (b1 && !b0 ? 1 : -1);
    }
    int Level(int k) {
        switch (k) {
            case 0: return db->GetSpeedLevel();
            case 1: return db->GetHealtLevel();
            case 2: return db->GetCapacityLevel();
            case 3: return db->GetDamageLevel();
            default: return db->GetAttackDelayLevel();
        }
    }
    // Buys by operation name, the way a button action does. The assertion only says that the name
    // is known: Invoke also returns true when the row is at its maximum and nothing is bought.
    void BuyRow(int k) {
        const char* ops[] = {"BuySpeedUpgrade", "BuyHealtUpgrade", "BuyCapacityUpgrade", "BuyDamageUpgrade",
                             "BuyAttackRateUpgrade"};
        ASSERT_TRUE(ui->Invoke(ops[k], ""));
    }
    bool PanelShown() { return world.scene().FindByPath("Canvas/Shop")->activeSelf(); }

    TestWorld world;
    UIManager* ui = nullptr;
    PlayerDatabase* db = nullptr;
};

TEST_F(Shop, EveryRowCostsFiveThenTenAndStopsAtItsMaximum) {
    const char* levelTexts[5][3] = {{"Lv. 1", "Lv. 2", "Lv. 3"}, {"Lv. 1", "Lv. 2", "Lv. 3"}, {"40", "50", "60"},
                                    {"Lv. 1", "Lv. 2", "Lv. 3"}, {"Lv. 1", "Lv. 2", "Lv. 3"}};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(kRows[k]);
        // Gold is reset for each row, so the sums repeat: 100 - 5 = 95, then 95 - 10 = 85.
        SetGold(100);
        ui->UpgradePanelActive(true);
        EXPECT_EQ(Shown("Level", k), levelTexts[k][0]);
        EXPECT_EQ(Shown("Price", k), "5");
        BuyRow(k);
        EXPECT_EQ(db->GetCoin(), 95);
        EXPECT_EQ(Shown("Level", k), levelTexts[k][1]);
        EXPECT_EQ(Shown("Price", k), "10");
        BuyRow(k);
        EXPECT_EQ(db->GetCoin(), 85);
        EXPECT_EQ(Level(k), 2);
        EXPECT_EQ(Shown("Level", k), levelTexts[k][2]);
        EXPECT_EQ(Shown("Ads", k), "MAX");
        EXPECT_EQ(Shown("Price", k), "10");  // left as it was
        EXPECT_EQ(Button(k), 1);

        BuyRow(k);  // at its maximum: nothing, not even a vibration
        EXPECT_EQ(db->GetCoin(), 85);
        EXPECT_EQ(Level(k), 2);
        EXPECT_EQ(world.vibration().count, 0);
    }
    // Five rows with two purchases each. The refused third tries add no sound.
    EXPECT_EQ(FeedbackManager::Instance->CashOut().plays(), 10);
}

TEST_F(Shop, SevenGoldAffordsEveryRowUntilSpeedIsBought) {
    SetGold(7);
    ui->UpgradePanelActive(true);
    EXPECT_TRUE(PanelShown());
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Button(k), 0) << kRows[k];
        EXPECT_EQ(Shown("Price", k), "5");
    }
    ui->BuySpeedUpgrade();
    EXPECT_EQ(db->GetCoin(), 2);
    EXPECT_EQ(Shown("Level", 0), "Lv. 2");
    const char* ads[] = {"10", "5", "5", "5", "5"};
    // The 2 gold left cover no price, so all the rows switch to their second button, which carries
    // the price in its own text: 10 for speed at its second level, 5 for the others.
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Button(k), 1) << kRows[k];
        EXPECT_EQ(Shown("Ads", k), ads[k]) << kRows[k];
    }
}

TEST_F(Shop, AFailedPurchaseVibratesAndChangesNothing) {
    SetGold(3);
    ui->UpgradePanelActive(true);
    // Takes a copy of all fifteen texts, to prove that a refused purchase redraws nothing
    // differently.
    std::vector<std::string> before;
    for (int k = 0; k < 5; ++k)
        for (const char* kind : {"Level", "Price", "Ads"}) before.push_back(Shown(kind, k));

    ui->BuyHealtUpgrade();
    EXPECT_EQ(world.vibration().count, 1);
    EXPECT_EQ(world.vibration().lastMilliseconds, 20);
    EXPECT_EQ(db->GetCoin(), 3);
    EXPECT_EQ(db->GetHealtLevel(), 0);
    EXPECT_EQ(FeedbackManager::Instance->CashOut().plays(), 0);
    std::vector<std::string> after;
    for (int k = 0; k < 5; ++k)
        for (const char* kind : {"Level", "Price", "Ads"}) after.push_back(Shown(kind, k));
    EXPECT_EQ(after, before);
}

TEST_F(Shop, BuyingHealthRefillsTheCharacterToTheNewMaximum) {
    Player& player = *Player::Instance;
    // Starting from 2 tells a refill from a raise: adding the upgrade's 5 points would give 7,
    // while filling up to the new maximum gives 10.
    player._currentHp = 2;
    ui->BuyHealtUpgrade();
    EXPECT_EQ(player._currentHp, 10);
}

TEST_F(Shop, ButtonActionsReachThePanelAndTheGoldText) {
    EXPECT_EQ(world.scene().FindByPath("Canvas/Gold")->Get<Text>()->text, "100");
    EXPECT_TRUE(ui->Invoke("UpgradePanelActive", "true"));
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Shown("Level", 2), "40");
    EXPECT_TRUE(ui->Invoke("UpgradePanelActive", "false"));
    EXPECT_FALSE(PanelShown());
    // An unknown operation name is answered with false.
    EXPECT_FALSE(ui->Invoke("Jump", ""));
}

TEST_F(Shop, CameraSwitchesRaiseOnlyAsFarAsNeeded) {
    VirtualCamera* me = world.scene().FindByPath("CamMe")->Get<VirtualCamera>();
    VirtualCamera* fight = world.scene().FindByPath("CamFight")->Get<VirtualCamera>();
    ui->ActivateFightCam();
    // The second call changes nothing, because the fight camera is already one above the other.
    // Raising on each call would give 12 here.
    ui->ActivateFightCam();
    EXPECT_EQ(fight->priority, me->priority + 1);
    EXPECT_EQ(fight->priority, 11);
    ui->ActivateMyCam();
    // One above the fight camera's 11. Priorities only climb as the cameras take turns.
    EXPECT_EQ(me->priority, 12);
}

TEST_F(Shop, GameOverShowsTheEndPanelAndRetryStartsTheLevelAgain) {
    EXPECT_EQ(world.scene().FindByPath("SecondUI"), nullptr);
    ui->GameOver();
    EXPECT_TRUE(world.scene().FindByPath("Canvas/End")->activeSelf());
    EXPECT_EQ(FeedbackManager::Instance->Fail().plays(), 1);

    ui->Retry();
    // The reload takes effect on the next frame. After that `ui` still points at the old manager,
    // so it is good for comparing addresses and nothing else.
    world.Step();
    ASSERT_TRUE(UIManager::Instance);
    EXPECT_NE(UIManager::Instance.get(), ui);
    EXPECT_FALSE(world.scene().FindByPath("Canvas/End")->activeSelf());
}

}  // namespace

namespace {

// Each row says what its next level gives, from the tables, up to "max"; values the tuning
// holds fixed and tables nothing reads say so.
TEST_F(Shop, EveryRowSaysWhatItsNextLevelGives) {
    SetGold(1000);
    const char* steps[5][3] = {{"+1: 7 \u2192 8", "+2: 8 \u2192 10", "max"},
                               {"+5: 5 \u2192 10", "+5: 10 \u2192 15", "max"},
                               {"+10: 40 \u2192 50", "+10: 50 \u2192 60", "max"},
                               {"no effect", "no effect", "max"},
                               {"no effect", "no effect", "max"}};
    // The text is read before the purchase, so `level` is the row's level at that moment. At level
    // 2 the text is "max" and the last BuyRow does nothing.
    for (int k = 0; k < 5; ++k)
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(std::to_string(k) + " at " + std::to_string(level));
            EXPECT_EQ(ui->NextLevelText(k), steps[k][level]);
            BuyRow(k);
        }
    GameManager::Instance->IsVideoPlayerSpeed = true;
    // The speed row is at its maximum by now, so this also shows that "fixed" takes precedence
    // over "max".
    EXPECT_EQ(ui->NextLevelText(0), "fixed");
}

// When the upgrades strengthen the army, the damage and attack-rate rows give a warrior's shot
// damage and the seconds between its shots.
TEST_F(Shop, WithUpgradesOnTheArmyTheDamageAndAttackRateRowsSayWhatTheyGive) {
    // Without this flag the same two rows read "no effect".
    GameManager::Instance->upgradesStrengthenArmy = true;
    SetGold(1000);
    // Only rows 3 and 4 are covered, hence the k - 3 below. The attack-rate row has no plus sign
    // because its value falls: the seconds between shots go from 2 to 1.8 to 1.6.
    const char* steps[2][3] = {{"+1: 1 \u2192 2", "+1: 2 \u2192 3", "max"},
                               {"2 \u2192 1.8 s", "1.8 \u2192 1.6 s", "max"}};
    for (int k = 3; k < 5; ++k)
        for (int level = 0; level < 3; ++level) {
            SCOPED_TRACE(std::to_string(k) + " at " + std::to_string(level));
            EXPECT_EQ(ui->NextLevelText(k), steps[k - 3][level]);
            BuyRow(k);
        }
}

}  // namespace
