#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/combat/Army.h"
#include "game/combat/GuardController.h"
#include "game/economy/CollectArea.h"
#include "game/economy/SpawnArea.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "tests/game/economy/Named.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

// Hands the character a contact with `other` in every physics step, as standing in it would.
class StandIn final : public Component {
public:
    // Must be set after the component is added; while it is null the physics step does nothing.
    Ref<Collider> other;
    void OnPhysicsStep() override {
        if (Player::Instance && other) static_cast<Component&>(*Player::Instance).OnTriggerStay(*other);
    }
};

class CarriedStack : public PlayerWorld {
protected:
    std::vector<SceneObject*> CarryPieces(int n) {
        std::vector<SceneObject*> pieces;
        for (int i = 0; i < n; ++i) {
            pieces.push_back(&Piece());
            Enter(*pieces.back());
        }
        // Half a second is twice the flight time, so the pieces have landed on return. They come
        // back in pick-up order, with the top of the stack last.
        world.StepSeconds(0.5);
        return pieces;
    }
    // Counts items from the moment they are picked up, so pieces still in flight are included;
    // Landed() counts those that have arrived.
    size_t CarriedBlocks() const { return player->_stackedBlocks.size(); }
    size_t CarriedMoney() const { return player->_stackedMoneys.size(); }
    std::string Pile() { return Find("Canvas/Pile").Get<Text>()->text; }
    Material& StackMaterial() { return *world.engine().assets().Get<Material>("stack"); }
    // Gives an empty name when the material has no texture, instead of following a null reference.
    std::string StackTexture() { return StackMaterial().mainTexture ? StackMaterial().mainTexture->name : ""; }
    // Game time from now until the block stack next holds `count` items.
    double TimeUntilCarrying(size_t count, double limit = 3) {
        // Returns 0 if the count already matches. If it is never seen, the result is about
        // `limit`, which fails the callers' time checks instead of hanging.
        const double start = world.now();
        while (CarriedBlocks() != count && world.now() - start < limit) world.Step();
        return world.now() - start;
    }
};

TEST_F(CarriedStack, PiecesLandOneItemHeightApartAboveTheStackPoint) {
    const std::vector<SceneObject*> pieces = CarryPieces(3);
    Transform& point = Find("Player/StackPoint").transform();
    ASSERT_EQ(point.childCount(), 3u);
    for (int n = 1; n <= 3; ++n) {
        Transform& landed = pieces[static_cast<size_t>(n - 1)]->transform();
        EXPECT_EQ(landed.parent(), &point);
        // The heights are 0.25, 0.5 and 0.75: the first piece lies one item height above the
        // point, not on it.
        EXPECT_NEAR(glm::distance(landed.localPosition(), Vec3(0, 0.25f * static_cast<float>(n), 0)), 0, 1e-5f) << n;
        // With its collider off, a landed piece can no longer be touched and picked up a second
        // time.
        EXPECT_FALSE(landed.object().Get<BoxCollider>()->enabled());
        EXPECT_EQ(landed.object().GetInChildren<MeshRenderer>()->sharedMaterial(), &StackMaterial());
    }
    EXPECT_EQ(Carried(), "03/10");
    EXPECT_EQ(FeedbackManager::Instance->ArrowShot().plays(), 3);
}

TEST_F(CarriedStack, AFlightAtSpeedFourTakesAQuarterSecondAndSnapsOnTheFrameAfterItsCurve) {
    SceneObject& piece = Piece();
    Enter(piece);
    Transform& point = Find("Player/StackPoint").transform();
    int frames = 0;
    float lastT = 0;
    while (piece.transform().parent() != &point && frames < 60) {
        // Read before the step, so after the loop it holds the value from just before the landing
        // frame.
        lastT = FieldsOf(*piece.Get<Block>())["_tParam"].get<float>();
        world.Step();
        ++frames;
    }
    // 15 frames of 1/60 s bring the curve parameter to 1; the 16th lands the piece.
    EXPECT_EQ(frames, 16);
    EXPECT_GE(lastT, 1 - 1e-5f);
    // Compared exactly, since landing sets the position instead of leaving the last point of the
    // curve.
    EXPECT_EQ(piece.transform().localPosition(), Vec3(0, 0.25f, 0));
}

// The capacity table of the fixture is 10, 40, 50; its stored record says 40.
TEST_F(CarriedStack, TheCounterShowsTheCapacityInForceAtOnceAndANewLevelStartsFromItsOwn) {
    EXPECT_EQ(Carried(), "00/10");
    Carry(3);
    EXPECT_EQ(Carried(), "03/10");
    // The argument is a step, not a level: two calls go from 10 through 40 to 50.
    PlayerDatabase::Instance->ChangeCapacityLevel(1);
    PlayerDatabase::Instance->ChangeCapacityLevel(1);
    EXPECT_EQ(Capacity(), 50);
    EXPECT_EQ(Carried(), "03/50");

    // A retry: the record outlives the scene, the bought capacity does not.
    world.engine().ReloadActiveScene();
    world.Step();  // the new level is created at the end of this frame
    EXPECT_EQ(Carried(), "00/40");
    world.Step();  // and takes its own capacity on its first frame
    EXPECT_EQ(Carried(), "00/10");
    EXPECT_EQ(Capacity(), 10);
}

TEST_F(CarriedStack, AFullStackFlashesTheLimitTextureOnceAndLeavesThePieceWhereItLies) {
    CarryPieces(10);
    SceneObject& extra = Piece({2, 0, 5});
    Enter(extra);
    EXPECT_EQ(extra.transform().parent(), nullptr);
    EXPECT_EQ(extra.transform().position(), Vec3(2, 0, 5));
    EXPECT_TRUE(extra.Get<BoxCollider>()->enabled());
    EXPECT_EQ(Carried(), "10/10");
    EXPECT_EQ(StackTexture(), "limit");

    world.StepSeconds(0.3);
    // Leaving first makes the next touch a new entry.
    Exit(extra);
    Enter(extra);  // touching it again neither restarts nor lengthens the flash
    // Now 0.55 s after the first touch, past the flash time of 0.5 s. A flash restarted at 0.3 s
    // would last until 0.8 s and still show here.
    world.StepSeconds(0.25);
    // The flash restores the texture of the piece that showed it, not the material's own.
    EXPECT_EQ(StackTexture(), "checker");
    EXPECT_EQ(CarriedBlocks(), 10u);
}

TEST_F(CarriedStack, AFlashCutShortByAReloadLeavesNoLimitTextureBehind) {
    CarryPieces(10);
    Enter(Piece({2, 0, 5}));
    ASSERT_EQ(StackTexture(), "limit");
    // The stack material belongs to the engine's assets and outlives the scene, so a reload in
    // mid-flash must put its texture back.
    world.engine().ReloadActiveScene();
    world.Step();
    EXPECT_NE(StackTexture(), "limit");
}

TEST_F(CarriedStack, MoneyAndPiecesNeverShareTheBack) {
    CarryMoney(2);
    SceneObject& ground = Piece({2, 0, 5});
    Enter(ground);
    world.StepSeconds(0.5);
    EXPECT_EQ(ground.transform().parent(), nullptr);
    EXPECT_EQ(StackTexture(), "white");  // no flash either
    EXPECT_EQ(CarriedBlocks(), 0u);

    Enter(Find("Sell"));  // a sale takes only pieces
    world.StepSeconds(0.5);
    EXPECT_EQ(CarriedMoney(), 2u);
    EXPECT_EQ(Carried(), "02/10");

    // The pad takes both pieces of money, 25 each, which brings its 125 down to 75 and empties the
    // back for the second half of the test.
    Enter(Find("Pads/Warrior"));
    world.StepSeconds(1);
    ASSERT_EQ(CarriedMoney(), 0u);
    Exit(Find("Pads/Warrior"));

    CarryPieces(1);
    CollectArea::Instance->AddWood();
    // Money waits on the pile, but a piece is on the back, so nothing may be taken.
    Stay(Find("Collect"));
    Enter(Find("Pads/Warrior"));
    world.StepSeconds(0.5);
    EXPECT_EQ(CarriedBlocks(), 1u);
    EXPECT_EQ(CarriedMoney(), 0u);
    EXPECT_EQ(Pile(), "$25");
    // Still 75: a pad accepts money, and the carried piece is not spent on it.
    EXPECT_EQ(Find("Canvas/Pad").Get<Text>()->text, "75");
}

TEST_F(CarriedStack, FivePiecesAreSoldTopFirstOneDelayApart) {
    const std::vector<SceneObject*> pieces = CarryPieces(5);
    Enter(Find("Sell"));
    EXPECT_EQ(CarriedBlocks(), 4u);  // the top one leaves at once
    EXPECT_EQ(pieces[4]->transform().parent(), &Find("Sell").transform());
    EXPECT_EQ(Carried(), "04/10");

    std::vector<double> times;
    // Runs for 3, 2, 1 and 0. Then `left` wraps to the largest size_t, `left + 1` becomes 0 and
    // the loop ends; a plain `left >= 0` would never be false.
    for (size_t left = 3; left + 1 > 0; --left) times.push_back(TimeUntilCarrying(left));
    double total = 0;
    for (double t : times) {
        EXPECT_NEAR(t, 0.25, 1.5 / 60);
        total += t;
    }
    // The four gaps together get the same tolerance as a single one, so rounding to frames must
    // not add up from sale to sale.
    EXPECT_NEAR(total, 1.0, 1.5 / 60);
    // The sale does not end with the last piece; it ends on a later pass that finds nothing.
    EXPECT_TRUE(Fields()["_sellBlocks"].get<bool>());
    world.StepSeconds(0.27);  // the next pass finds the stack empty
    EXPECT_FALSE(Fields()["_sellBlocks"].get<bool>());

    world.StepSeconds(0.5);
    // Five pieces at 25 each.
    EXPECT_EQ(Pile(), "$125");
    EXPECT_EQ(Named(world.scene(), "Piece").size(), 0u);
    EXPECT_GT(Find("Canvas/Fill").Get<Image>()->fillAmount, 0);
    EXPECT_EQ(Carried(), "00/10");
}

TEST_F(CarriedStack, LeavingAfterThreeOfTenStopsTheSaleAndTheThreeInTheAirAreSold) {
    CarryPieces(10);
    Enter(Find("Sell"));
    // Called to advance the clock until three have left; the returned time is not needed.
    TimeUntilCarrying(7);
    Exit(Find("Sell"));
    // Time for several more passes, had leaving not stopped the sale. The three already handed
    // over still pay 3 * 25 = 75.
    world.StepSeconds(1.5);
    EXPECT_EQ(CarriedBlocks(), 7u);
    EXPECT_EQ(Pile(), "$75");
    EXPECT_EQ(Carried(), "07/10");
}

TEST_F(CarriedStack, ReenteringWithinOneDelayRunsTwoSalesSideBySide) {
    CarryPieces(10);
    Enter(Find("Sell"));
    world.StepSeconds(0.1);
    Exit(Find("Sell"));
    world.StepSeconds(0.05);
    Enter(Find("Sell"));
    // The check falls at 0.6 s, before the second sale's third pass at 0.65 s: five passes have
    // taken five of the ten.
    world.StepSeconds(0.45);
    // The first sale passed at 0, 0.25 and 0.5 s, the second at 0.15 and 0.4 s.
    EXPECT_EQ(CarriedBlocks(), 5u);
}

TEST_F(CarriedStack, CrossingTheSellAreaEmptyHandedOnTheWayToAPadLeavesThePadsPaymentGoing) {
    CarryMoney(3);
    Enter(Find("Sell"));  // nothing to sell: this hand-over runs dry at once
    world.StepSeconds(0.05);
    Exit(Find("Sell"));
    world.StepSeconds(0.05);
    // The pad's payment starts 0.1 s after the empty sale did, so nothing left over from that sale
    // may stop it: all three go, 125 - 75 = 50.
    Enter(Find("Pads/Warrior"));
    world.StepSeconds(1);
    EXPECT_EQ(Find("Canvas/Pad").Get<Text>()->text, "50");
    EXPECT_EQ(CarriedMoney(), 0u);
}

TEST_F(CarriedStack, APieceSoldMidFlightTurnsBackFromWhereItIsWithItsCurveRestarted) {
    SceneObject& piece = Piece();
    Enter(piece);
    world.StepSeconds(0.1);
    const Vec3 midway = piece.transform().position();
    // After 0.1 s at speed 4 the parameter is about 0.4; the lower bound leaves room for a frame.
    ASSERT_GT(FieldsOf(*piece.Get<Block>())["_tParam"].get<float>(), 0.3f);

    Enter(Find("Sell"));
    EXPECT_EQ(FieldsOf(*piece.Get<Block>())["_tParam"].get<float>(), 0);
    // The new curve begins at the piece's present position, so restarting the parameter must cause
    // no jump.
    EXPECT_NEAR(glm::distance(piece.transform().position(), midway), 0, 1e-4f);
    // Covers the quarter second back plus the landing frame.
    world.StepSeconds(0.35);
    EXPECT_EQ(Named(world.scene(), "Piece").size(), 0u);
    EXPECT_EQ(Pile(), "$25");
}

TEST_F(CarriedStack, MoneyComesOffThePileOnePerGateWhileNothingElseIsCarried) {
    for (int i = 0; i < 3; ++i) CollectArea::Instance->AddWood();
    StandIn& stand = Find("Collect").Add<StandIn>();
    stand.other = &ColliderOf(Find("Collect"));
    std::vector<double> takes;
    const double start = world.now();
    size_t before = 0;
    while (world.now() - start < 1.0) {
        world.Step();
        // Notes the time whenever the count has changed since the last frame, so `takes` holds one
        // entry per piece of money.
        if (CarriedMoney() != before) takes.push_back(world.now() - start);
        before = CarriedMoney();
    }
    ASSERT_EQ(takes.size(), 3u);
    EXPECT_NEAR(takes[1] - takes[0], 0.26, 0.015);  // the first physics step after the gate reopens
    EXPECT_NEAR(takes[2] - takes[1], 0.26, 0.015);
    EXPECT_FALSE(CollectArea::Instance->IsWood);
    EXPECT_EQ(Pile(), "$0");
    EXPECT_EQ(Carried(), "03/10");
}

TEST_F(CarriedStack, AFullMoneyStackLeavesTheRestOnThePile) {
    for (int i = 0; i < 12; ++i) CollectArea::Instance->AddWood();
    Find("Collect").Add<StandIn>().other = &ColliderOf(Find("Collect"));
    // Ten pieces at about 0.26 s apart need under 3 s, so there is time left in which an eleventh
    // would show up.
    world.StepSeconds(4);
    EXPECT_EQ(CarriedMoney(), 10u);
    ASSERT_EQ(CollectArea::Instance->_woods.size(), 2u);
    // The two left over are worth 2 * 25.
    EXPECT_EQ(Pile(), "$50");
    for (const Ref<SceneObject>& left : CollectArea::Instance->_woods) {
        EXPECT_FALSE(left->Get<BoxCollider>()->enabled());
        EXPECT_FALSE(left->transform().child(0).object().activeSelf());
    }
}

TEST_F(CarriedStack, MoneyIsSpentOnThePadItWasHandedTo) {
    CarryMoney(3);
    Enter(Find("Pads/Warrior"));
    world.StepSeconds(1);
    // The pad started at 125 and got three times 25.
    EXPECT_EQ(Find("Canvas/Pad").Get<Text>()->text, "50");
    EXPECT_EQ(Named(world.scene(), "Money").size(), 0u);
    EXPECT_EQ(Carried(), "00/10");
}

// A pad whose product cannot be made takes nothing: with the army full (three positions, two
// warriors) the money stays on the back, and the hand-over goes on once a warrior has fallen.
// The piece already in the air when the last warrior was made counts towards the next one.
TEST_F(CarriedStack, APadThatCannotMakeItsProductTakesNoMoneyUntilItCan) {
    GameManager& gm = *GameManager::Instance;
    SpawnWarrior(gm, 0, Vec3(0, 0, 60));
    CarryMoney(8);
    SpawnArea& pad = *Find("Pads/Warrior").Get<SpawnArea>();
    ASSERT_TRUE(pad.CanMake());
    Enter(Find("Pads/Warrior"));
    world.StepSeconds(3);
    EXPECT_EQ(gm.WarriorsList.size(), 2u);
    EXPECT_FALSE(pad.CanMake());
    EXPECT_EQ(CarriedMoney(), 2u);
    EXPECT_EQ(Find("Canvas/Pad").Get<Text>()->text, "100");
    world.StepSeconds(2);
    EXPECT_EQ(CarriedMoney(), 2u);

    gm.RemoveWarrior(*gm.WarriorsList.front());
    world.StepSeconds(2);
    EXPECT_EQ(CarriedMoney(), 0u);
    EXPECT_EQ(Find("Canvas/Pad").Get<Text>()->text, "50");
}

TEST_F(CarriedStack, LeavingAVolumeOfAnyOtherTagOnlyLogs) {
    logging::Capture log;
    Exit(Find("Field"));
    Exit(Find("Wall"));
    Exit(Find("Grove/Tree"));
    // Three exits but two lines: the first volume's tag has a handler. The log names the tag,
    // which is why the wall appears as Fence.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "Trigger exit not implemented: Fence");
    EXPECT_EQ(log.lines()[1].text, "Trigger exit not implemented: Tree");
}

TEST_F(CarriedStack, SellingAllLeftShowsOneEffectPerLandedItemAndKeepsThemAll) {
    CarryPieces(2);
    player->SellAllBlocksLeft();
    world.Step();
    EXPECT_EQ(Named(world.scene(), "DestroyParticle").size(), 2u);
    // Despite the method's name nothing leaves the stack; the landed pieces merely get an effect.
    EXPECT_EQ(CarriedBlocks(), 2u);
    EXPECT_EQ(Landed(), 2u);
}

// The character meets volumes with a solid capsule and a wider trigger sphere, both reported by
// the physics step: one volume still counts as one entry.
TEST_F(CarriedStack, TwoCollidersOfTheCharacterEnterAVolumeOnce) {
    CarryPieces(6);
    SceneObject& body = player->object();
    // Real colliders are added here, so the contact comes from the physics step and not from the
    // Enter() helper.
    body.Add<CapsuleCollider>();
    body.Add<SphereCollider>().isTrigger = true;
    world.Step(2);
    body.transform().SetPosition(Vec3(40, 0, 0));
    // Two entries would start two sales and take two pieces at once; the count would skip 5 and
    // this wait would run to its limit.
    EXPECT_NEAR(TimeUntilCarrying(5), 0, 0.05);
    EXPECT_NEAR(TimeUntilCarrying(4), 0.25, 0.03);
    EXPECT_NEAR(TimeUntilCarrying(3), 0.25, 0.03);
}

// Folded, a stack of any count stays within its height and its columns: up to what the columns
// hold each item keeps its place as more come, beyond that they squeeze closer; without a
// height (the rule as written) the n-th item stands n steps up.
TEST(StackFold, AStackOfAnyCountStaysWithinItsHeightAndColumns) {
    Player p;
    const float step = 0.25f;
    for (int count : {1, 10, 14, 60, 500})
        EXPECT_NEAR(p.StackOffset(count - 1, count, step).y, step * static_cast<float>(count), 1e-4f) << count;
    p.stackColumnHeight = 3.5f;
    p.stackColumns = 4;
    for (int count : {1, 14, 15, 56, 60, 500, 5000}) {
        SCOPED_TRACE(count);
        float top = 0, back = 0;
        std::set<std::pair<float, float>> places;
        for (int i = 0; i < count; ++i) {
            const Vec3 o = p.StackOffset(i, count, step);
            top = std::max(top, o.y);
            back = std::min(back, o.z);
            EXPECT_GT(o.y, 0);
            places.emplace(o.y, o.z);
        }
        EXPECT_LE(top, 3.5f + 1e-4f);
        EXPECT_GE(back, -0.34f * 3 - 1e-4f);
        EXPECT_EQ(places.size(), static_cast<size_t>(count));  // no two share a place
    }
    // Within what the columns hold, adding items leaves the others where they are.
    EXPECT_EQ(p.StackOffset(20, 30, step), p.StackOffset(20, 56, step));
    EXPECT_EQ(p.StackOffset(14, 30, step), Vec3(0, step, -0.34f));
}

// In play the landed items stand at their folded places, and handing some over keeps the rest
// in theirs; the count is the count.
TEST_F(CarriedStack, ALongStackFoldsIntoColumnsBehindTheBack) {
    world.engine().assets().Get<GameData>("GameData")->SetMaxStacked(60);
    player->stackColumnHeight = 1.0f;  // four pieces a column
    const std::vector<SceneObject*> pieces = CarryPieces(10);
    EXPECT_EQ(CarriedBlocks(), 10u);
    Transform& point = Find("Player/StackPoint").transform();
    for (int i = 0; i < 10; ++i) {
        Transform& t = pieces[static_cast<size_t>(i)]->transform();
        EXPECT_EQ(t.parent(), &point);
        EXPECT_NEAR(glm::distance(t.localPosition(), player->StackOffset(i, 10, 0.25f)), 0, 1e-4f) << i;
        EXPECT_LE(t.localPosition().y, 1.0f + 1e-4f);
    }
    EXPECT_NEAR(pieces[9]->transform().localPosition().z, -0.68f, 1e-4f);  // the third column
}
}  // namespace
