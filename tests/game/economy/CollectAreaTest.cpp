/*
 * Checks the pile of pieces that deliveries build up and takes bring down, and the fill animation
 * of the sell area. Each test starts from a freshly loaded fixture scene that has run one frame.
 * The pile tests drive the area through AddWood and GiveMeWood, then compare its list, flag and
 * money label with the state of the scene objects; the fill test steps frames of a fixed length
 * instead.
 */
#include <gtest/gtest.h>

#include "game/economy/CollectArea.h"
#include "game/economy/SellArea.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

class MoneyPile : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("economy_areas");
        // The test of the second collect area steps no further, so its removal has to be complete
        // after this one frame.
        world.Step();
        area = world.scene().FindByPath("Collect")->Get<CollectArea>();
        label = world.scene().FindByPath("Canvas/Money")->Get<Text>();
    }
    // Reads the first child's own active flag, so every piece needs at least one child.
    static bool Shown(SceneObject& piece) { return piece.transform().child(0).object().activeSelf(); }
    static bool ColliderOn(SceneObject& piece) { return piece.Get<BoxCollider>()->enabled(); }
    TestWorld world;
    CollectArea* area = nullptr;
    Text* label = nullptr;
};

TEST_F(MoneyPile, ThreeDeliveriesStackThreePiecesOneStepApart) {
    for (int i = 0; i < 3; ++i) area->AddWood();
    EXPECT_EQ(label->text, "$75");
    EXPECT_TRUE(area->IsWood);
    ASSERT_EQ(area->_woods.size(), 3u);

    const Transform& pile = world.scene().FindByPath("Collect/Pile")->transform();
    const Transform& base = world.scene().FindByPath("Collect/Pile/Base")->transform();
    for (size_t n = 0; n < 3; ++n) {
        SceneObject& piece = *area->_woods[n];
        const float h = piece.Get<BoxCollider>()->size->y;
        EXPECT_EQ(piece.transform().parent(), &pile);
        // Offsets count from the base piece: with height h, the three sit at 0, h and 2h above it.
        EXPECT_LT(glm::distance(piece.transform().localPosition(), base.localPosition() + Vec3(0, h * n, 0)), 1e-5f);
        EXPECT_EQ(piece.transform().localScale(), base.localScale());
        EXPECT_FALSE(Shown(piece));
        EXPECT_FALSE(ColliderOn(piece));
    }
}

TEST_F(MoneyPile, TakesComeOffTheTopUntilThePileIsEmpty) {
    for (int i = 0; i < 3; ++i) area->AddWood();
    std::vector<SceneObject*> pile;
    // Kept before any take, because GiveMeWood shrinks the list these pointers come from.
    for (auto& r : area->_woods) pile.push_back(r.get());

    struct Take {
        SceneObject* piece;
        const char* label;
        bool isWood;
    };
    const Take takes[] = {{pile[2], "$50", true}, {pile[1], "$25", true}, {pile[0], "$0", false}};
    for (const Take& t : takes) {
        SCOPED_TRACE(t.label);
        SceneObject* got = area->GiveMeWood();
        ASSERT_EQ(got, t.piece);
        EXPECT_EQ(label->text, t.label);
        EXPECT_EQ(area->IsWood, t.isWood);
        EXPECT_TRUE(Shown(*got));
        EXPECT_TRUE(ColliderOn(*got));
        EXPECT_EQ(got->transform().parent(), &world.scene().FindByPath("Collect/Pile")->transform());
    }
    EXPECT_TRUE(area->_woods.empty());
}

TEST_F(MoneyPile, TakeFromAnEmptyPileGivesNothingAndLeavesTheLabel) {
    // Set by hand on an empty pile, so the false below can only come from the take.
    area->IsWood = true;
    EXPECT_EQ(area->GiveMeWood(), nullptr);
    EXPECT_FALSE(area->IsWood);
    EXPECT_EQ(label->text, "-");
}

TEST_F(MoneyPile, ASecondCollectAreaRemovesItselfAndDeliveriesGoToTheFirst) {
    EXPECT_EQ(CollectArea::Instance.get(), area);
    EXPECT_EQ(world.scene().FindByPath("SecondCollect"), nullptr);
    CollectArea::Instance->AddWood();
    EXPECT_EQ(area->_woods.size(), 1u);
}

TEST_F(MoneyPile, EveryDeliveryRestartsTheSellFill) {
    Image* fill = world.scene().FindByPath("Canvas/Fill")->Get<Image>();
    SellArea& sell = *SellArea::Instance;
    const float dt = 0.25f;  // with a fill speed of 1, four frames fill it

    sell.FillAnim();
    EXPECT_EQ(fill->fillAmount, 0);
    // Each frame adds 0.25; the fifth drops the full image back to 0, and the sixth shows it stays
    // there.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.0f};
    for (float e : expected) {
        world.Step(1, dt);
        EXPECT_FLOAT_EQ(fill->fillAmount, e);
    }

    sell.FillAnim();
    world.Step(2, dt);
    // The fill stands at 0.5 here; without a restart the next frame would give 0.75, not 0.25.
    sell.FillAnim();  // a delivery during a cycle starts it over
    world.Step(1, dt);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
}

}  // namespace
