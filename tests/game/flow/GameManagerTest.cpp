/*
 * Runs GameManager in a small fixture scene and follows its main duties: clearing saved progress,
 * planting trees, placing warriors, ending the game, playing scale and spin animations, and
 * reporting to analytics. Loading the scene creates the manager, and the first frame plants the
 * trees and collects the fight positions, so tuning is set between the two. Warriors come from
 * SpawnWarrior and die through TakeDamage, which also takes them out of WarriorsList. The
 * time-based tests advance the world by set amounts and look at the state just before and after a
 * change is due.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/GameRegistration.h"
#include "game/combat/Army.h"
#include "game/combat/GuardController.h"
#include "game/economy/Tree.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "platform/base/Log.h"
#include "platform/core/Registry.h"
#include "platform/services/Analytics.h"
#include "tests/game/flow/FieldsOf.h"
#include "tests/support/TestWorld.h"

namespace {

// One simulated frame, used to move a sample just ahead of the moment when one tween hands over to
// the next.
constexpr double kFrame = TestWorld::kFrame;

// Army markers of the fixture: Army at (0, 0, -10), child i at (4i, 0, 0), marker at (0, 0, -2).
Vec3 FightPosition(int i) { return {4.0f * static_cast<float>(i), 0, -12}; }

// The target is read from the state dump, so the field name here has to match the dumped one.
Vec3 TargetOf(const GuardController& warrior) { return ToVec3(FieldsOf(warrior)["targetToMove"]); }

class GameManagerTest : public ::testing::Test {
protected:
    // Stops before the first frame, so a test can still change tuning or look at the store. Tests
    // that need trees or fight positions call Step themselves.
    GameManager& Load() {
        world.LoadFixture("game_manager");
        return *GameManager::Instance;
    }
    std::vector<Tree*> Trees() { return world.scene().FindAll<Tree>(); }
    // Reports the tree's point first, while the tree still exists to be asked for it, and only
    // then destroys the object. The report is what starts the wait for a replacement.
    static void Fell(GameManager& gm, Tree& tree) {
        gm.ChestDestroyed(tree.mySpawntransform);
        tree.scene().Destroy(tree.object());
    }
    TestWorld world;
};

TEST_F(GameManagerTest, EveryGameManagerDeletesTheProgressAndASecondOneRemovesItself) {
    world.store().Set("current_coin", 40);
    world.store().Set("active_army_members_count", 2);
    GameManager& gm = Load();
    EXPECT_FALSE(world.store().Has("current_coin"));
    EXPECT_FALSE(world.store().Has("active_army_members_count"));

    world.store().Set("players_move_speed_level", 1);
    SceneObject& second = world.Create("Second");
    second.Add<GameManager>();
    // The keys are gone before any Step, so the deletion happens while the component is being
    // added. Removing the extra object, by contrast, takes a frame.
    EXPECT_FALSE(world.store().Has("players_move_speed_level"));
    // A Ref can still be asked whether its object lives after the Step, which the plain reference
    // `second` cannot.
    Ref<SceneObject> secondRef(&second);
    world.Step();
    EXPECT_FALSE(secondRef.alive());
    EXPECT_EQ(GameManager::Instance.get(), &gm);
    // The army count read on the first frame was 0: no warrior stands.
    EXPECT_TRUE(gm.WarriorsList.empty());
}

TEST_F(GameManagerTest, PlantsTreesOnDistinctFreePointsAndReplantsEachThreeSecondsAfterItFalls) {
    GameManager& gm = Load();
    world.Step();
    ASSERT_EQ(Trees().size(), 5u);
    std::set<Transform*> used;
    for (Tree* tree : Trees()) {
        ASSERT_TRUE(tree->mySpawntransform);
        EXPECT_EQ(tree->transform().position(), tree->mySpawntransform->position());
        used.insert(tree->mySpawntransform.get());
    }
    // A set drops duplicates, so five entries for five trees prove that no two share a point. The
    // sixth point is the one left in chestSpawnposes.
    EXPECT_EQ(used.size(), 5u);
    ASSERT_EQ(gm.chestSpawnposes.size(), 1u);
    EXPECT_EQ(used.count(gm.chestSpawnposes[0].get()), 0u);
    EXPECT_EQ(gm.allChestSpawnPoses.size(), 6u);

    // Two trees felled within 3 seconds: each is replaced 3 seconds after its own fall.
    Fell(gm, *Trees()[0]);
    // Counted from the first fall, the second comes at 1 s. At 2.95 s three trees stand, at 3.05 s
    // the first replacement makes four, and at 4.05 s the second makes five. One shared timer
    // would miss one of these counts.
    world.StepSeconds(1);
    Fell(gm, *Trees()[0]);
    world.StepSeconds(1.95);
    EXPECT_EQ(Trees().size(), 3u);
    world.StepSeconds(0.1);
    EXPECT_EQ(Trees().size(), 4u);
    world.StepSeconds(1);
    EXPECT_EQ(Trees().size(), 5u);
    used.clear();
    for (Tree* tree : Trees()) used.insert(tree->mySpawntransform.get());
    EXPECT_EQ(used.size(), 5u);
    EXPECT_EQ(gm.chestSpawnposes.size(), 1u);
}

TEST_F(GameManagerTest, PlantsNoMoreTreesThanThereAreFreePoints) {
    GameManager& gm = Load();
    // Nine trees are asked for but there are six points, so planting stops when the free list is
    // empty.
    gm.ChestSpawnCount = 9;
    world.Step();
    EXPECT_EQ(Trees().size(), 6u);
    EXPECT_TRUE(gm.chestSpawnposes.empty());
}

TEST_F(GameManagerTest, KeepsOneFightPositionFreeAndSendsWarriorsToTheFirstOnceAllWereUsed) {
    GameManager& gm = Load();
    world.Step();
    ASSERT_EQ(gm._armyTargetPos_0.size(), 3u);
    EXPECT_EQ(gm._armyTargetPos_0[2], FightPosition(2));

    for (int i = 0; i < 3; ++i) SpawnWarrior(gm, 0, {1, 1, 1});
    ASSERT_EQ(gm.WarriorsList.size(), 2u);  // three positions, at most two warriors
    EXPECT_EQ(TargetOf(*gm.WarriorsList[0]), FightPosition(0));
    EXPECT_EQ(TargetOf(*gm.WarriorsList[1]), FightPosition(1));
    // Two sounds for three calls: the refused third spawn plays nothing.
    EXPECT_EQ(FeedbackManager::Instance->Loot().plays(), 2);

    gm.WarriorsList[0]->TakeDamage(100);
    ASSERT_EQ(gm.WarriorsList.size(), 1u);
    SpawnWarrior(gm, 0, {1, 1, 1});
    // The list closes up after a death. The survivor, at position 1, is now entry 0, and the
    // newcomer is entry 1. It goes to position 2 and not to the vacated position 0.
    EXPECT_EQ(TargetOf(*gm.WarriorsList[1]), FightPosition(2));

    // Every slot has been used: later warriors go to the first position, dead or not.
    gm.WarriorsList[1]->TakeDamage(100);
    SpawnWarrior(gm, 0, {1, 1, 1});
    ASSERT_EQ(gm.WarriorsList.size(), 2u);
    EXPECT_EQ(TargetOf(*gm.WarriorsList[1]), FightPosition(0));
}

// With the positions of fallen warriors handed out again, a new warrior takes the first free
// one, never the first position while someone stands there.
TEST_F(GameManagerTest, AFallenWarriorsPositionGoesToTheNextWhenPositionsAreReused) {
    GameManager& gm = Load();
    gm.reuseFallenPositions = true;
    world.Step();
    SpawnWarrior(gm, 0, {1, 1, 1});
    SpawnWarrior(gm, 0, {1, 1, 1});
    gm.WarriorsList[1]->TakeDamage(100);  // the one at position 1
    SpawnWarrior(gm, 0, {1, 1, 1});
    ASSERT_EQ(gm.WarriorsList.size(), 2u);
    EXPECT_EQ(TargetOf(*gm.WarriorsList[1]), FightPosition(1));
    gm.WarriorsList[0]->TakeDamage(100);  // the one at position 0
    SpawnWarrior(gm, 0, {1, 1, 1});
    // The survivor at position 1 moved up to entry 0 when the other died, so the new warrior is
    // entry 1 although it stands at position 0.
    EXPECT_EQ(TargetOf(*gm.WarriorsList[1]), FightPosition(0));
    // Both positions held again: the third stays free, the roster full.
    SpawnWarrior(gm, 0, {1, 1, 1});
    EXPECT_EQ(gm.WarriorsList.size(), 2u);
}

// Repeats the run with each of the three markers detached in turn, so that a gap at the start,
// middle or end must not shift the other slots.
TEST(ArmyPositions, APositionWithoutItsMarkerIsNamedAndTheOthersKeepTheirSlots) {
    for (int bare : {0, 1, 2}) {
        SCOPED_TRACE(bare);
        TestWorld world;
        world.LoadFixture("game_manager");
        const std::string position = "Army/A" + std::to_string(bare);
        // Detached before the first frame, because that is when the positions are collected and
        // the missing marker is logged.
        world.scene().FindByPath(position + "/Marker")->transform().SetParent(nullptr);
        logging::Capture log;
        world.Step();
        EXPECT_TRUE(log.Contains(position + " has no marker child")) << (log.lines().empty() ? "" : log.lines()[0].text);

        GameManager& gm = *GameManager::Instance;
        const auto expected = [&](int slot) {
            // A position without its marker stands in for itself: z is -10, where the marker two
            // units further on would give -12.
            return slot == bare ? Vec3(4.0f * static_cast<float>(slot), 0, -10) : FightPosition(slot);
        };
        ASSERT_EQ(gm._armyTargetPos_0.size(), 3u);
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(gm._armyTargetPos_0[static_cast<size_t>(slot)], expected(slot));
        // Two warriors take slots 0 and 1; after one dies the next takes slot 2. Each is started.
        SpawnWarrior(gm, 0, {1, 1, 1});
        SpawnWarrior(gm, 0, {1, 1, 1});
        gm.WarriorsList[0]->TakeDamage(100);
        SpawnWarrior(gm, 0, {1, 1, 1});
        ASSERT_EQ(gm.WarriorsList.size(), 2u);
        EXPECT_EQ(TargetOf(*gm.WarriorsList[0]), expected(1));
        EXPECT_EQ(TargetOf(*gm.WarriorsList[1]), expected(2));
        EXPECT_TRUE(gm.WarriorsList[1]->IsMovingFightPos);
    }
}

TEST_F(GameManagerTest, EveryWarriorDeathAfterTheCharactersDeathEndsTheGameAgain) {
    GameManager& gm = Load();
    world.Step();
    SpawnWarrior(gm, 0, {1, 1, 1});
    SpawnWarrior(gm, 0, {1, 1, 1});
    const FeedbackPlayer& fail = FeedbackManager::Instance->Fail();

    gm.WarriorsList[0]->TakeDamage(100);  // losing warriors alone ends nothing
    EXPECT_FALSE(gm.IsGameEndedForever);
    EXPECT_EQ(fail.plays(), 0);

    gm.PlayerDied();
    EXPECT_TRUE(gm.IsPlayerDied);
    EXPECT_TRUE(gm.IsGameEndedForever);
    EXPECT_EQ(fail.plays(), 1);
    // The game has already ended once, yet this death runs the ending again, which the second play
    // of the fail sound shows.
    gm.WarriorsList[0]->TakeDamage(100);
    EXPECT_EQ(fail.plays(), 2);
}

TEST_F(GameManagerTest, ANewWarriorPopsFromAQuarterToItsScaleTimesOneAndAHalfAndBack) {
    GameManager& gm = Load();
    world.Step();
    SpawnWarrior(gm, 0, {5, 0, 5});
    ASSERT_EQ(gm.WarriorsList.size(), 1u);
    Transform& warrior = gm.WarriorsList[0]->transform();
    EXPECT_EQ(warrior.position(), Vec3(5, 0, 5));
    EXPECT_EQ(warrior.localScale(), Vec3(0.25f));
    // Sampled one frame before each wait ends: the next tween then takes over at once.
    world.StepSeconds(0.5 - kFrame);
    // The warrior's final scale is 0.75, so the peak is 0.75 * 1.5 = 1.125. The pop starts at
    // 0.25, peaks after half a second and settles after a full second.
    EXPECT_NEAR(warrior.localScale().x, 1.125f, 0.01f);
    world.StepSeconds(0.5 + kFrame);
    EXPECT_NEAR(warrior.localScale().x, 0.75f, 1e-4);
}

TEST_F(GameManagerTest, ADoublePopRunsItsThreeTweensOnTheirTimeline) {
    GameManager& gm = Load();
    world.Step();
    Transform& box = world.Create("Box").transform();
    // The timeline for a first time of 0.9 s and a peak of 2: up from 0.25 to 2 by 0.9 s, down to
    // 0.8 by 1.5 s, a hold until 1.8 s, then up to 1 by 2.4 s. The frame offsets in the steps
    // below cancel out, so the samples stay on these times.
    gm.AnimDoubleScale(box.object(), 0.9f, 2);
    EXPECT_EQ(box.localScale(), Vec3(0.25f));
    world.StepSeconds(0.9 - kFrame);
    EXPECT_NEAR(box.localScale().x, 2.0f, 0.01f);
    world.StepSeconds(0.6 + kFrame);
    EXPECT_NEAR(box.localScale().x, 0.8f, 1e-4);
    world.StepSeconds(0.3 - 2 * kFrame);  // holds until the routine's second wait ends at 1.8 s
    EXPECT_NEAR(box.localScale().x, 0.8f, 1e-4);
    world.StepSeconds(0.6 + 2 * kFrame);
    EXPECT_NEAR(box.localScale().x, 1.0f, 1e-4);
}

TEST_F(GameManagerTest, ASpinOfAFullTurnEndsWhereItBegan) {
    GameManager& gm = Load();
    world.Step();
    Transform& box = world.Create("Box").transform();
    box.SetEulerAngles({0, 30, 0});
    const Quat start = box.rotation();
    gm.AnimRotate(box.object(), 1, {0, 360, 0}, false);
    world.StepSeconds(0.5);
    // The half-way sample matters most: start and end of a full turn are the same rotation, so a
    // spin that did nothing would pass the last check alone.
    EXPECT_NEAR(math::AngleBetween(box.rotation(), start), 180, 0.5);
    world.StepSeconds(0.55);
    EXPECT_NEAR(math::AngleBetween(box.rotation(), start), 0, 0.05);
}

// Keeps the reports in memory so a test can count them and look at the scores.
class RecordingAnalytics final : public Analytics {
public:
    void GameStarted() override { ++starts; }
    void GameEnded(int score) override { scores.push_back(score); }
    int starts = 0;
    std::vector<int> scores;
};

// Builds its own Engine instead of a TestWorld, in order to hand in the recording analytics.
TEST(GameManagerReports, GameStartOnTheFirstFrameAndGameEndOnEveryPauseResumeAndQuit) {
    // The component types are registered before the scene file is loaded, as the loader has to
    // find them by name.
    RegisterPlatformComponents();
    RegisterGameComponents();
    Services services;
    auto analytics = std::make_unique<RecordingAnalytics>();
    // Taken before the pointer is moved away. The engine owns the object from then on, so
    // `reports` is valid only while `engine` lives.
    RecordingAnalytics& reports = *analytics;
    services.analytics = std::move(analytics);
    Engine engine(BD_ASSET_DIR, std::move(services), 3);
    engine.LoadSceneFile(std::string(BD_TEST_FIXTURES) + "/game_manager.json");
    EXPECT_EQ(reports.starts, 0);
    engine.Frame(TestWorld::kFrame);
    EXPECT_EQ(reports.starts, 1);

    engine.Pause(true);
    engine.Pause(false);
    engine.Quit();
    // Pausing, resuming and quitting each add one report, which makes three.
    ASSERT_EQ(reports.scores.size(), 3u);
    for (int score : reports.scores) {
        EXPECT_GE(score, 0);
        EXPECT_LT(score, 50);
    }
}

}  // namespace
