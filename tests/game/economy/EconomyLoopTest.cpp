#include <gtest/gtest.h>

#include "game/economy/CollectArea.h"
#include "game/economy/SpawnArea.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Block.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

// A piece sold at the sell area becomes a money piece on the pile; that piece, taken and spent
// on a warrior pad of price 1, makes a warrior. The flights are the carried item's own.
TEST(EconomyLoop, ASoldPieceBecomesMoneyThatBuysAWarrior) {
    TestWorld world;
    world.LoadFixture("economy_loop");
    world.Step();
    Scene& scene = world.scene();
    Text& pile = *scene.FindByPath("Canvas/Money")->Get<Text>();
    SceneObject& wood = scene.Instantiate(*world.engine().assets().Get<Template>("Gold"), {0, 0, 0}, Quat(1, 0, 0, 0));

    wood.Get<Block>()->Unstack(scene.FindByPath("Sell/Landing")->transform(), 1, nullptr, false);
    world.StepSeconds(0.5);
    EXPECT_EQ(pile.text, "$25");
    EXPECT_GT(scene.FindByPath("Canvas/Fill")->Get<Image>()->fillAmount, 0);
    ASSERT_TRUE(CollectArea::Instance->IsWood);

    SceneObject* money = CollectArea::Instance->GiveMeWood();
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(pile.text, "$0");
    SceneObject& pad = *scene.FindByPath("Pads/Warrior");
    money->Get<Block>()->Unstack(pad.transform(), 3, pad.Get<SpawnArea>(), false);
    world.StepSeconds(0.5);
    EXPECT_EQ(GameManager::Instance->WarriorsList.size(), 1u);
    EXPECT_EQ(PlayerDatabase::Instance->GetActiveArmyMembers(), 1);
    EXPECT_EQ(scene.FindByPath("Canvas/Pad")->Get<Text>()->text, "25");
}

}  // namespace
