#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "game/combat/Army.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/combat/Spawner.h"
#include "game/economy/SpawnArea.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/flow/UIManager.h"
#include "game/hud/GameOverSummary.h"
#include "game/player/Player.h"
#include "game/stages/StageDirector.h"
#include "platform/render/Animator.h"
#include "platform/ui/Text.h"
#include "tests/support/TempPath.h"
#include "tests/support/TestWorld.h"

namespace {

using nlohmann::json;

// The stock level and its ladder on the window's default screen.
class Stages : public ::testing::Test {
protected:
    // `tune` runs on every scene built from now on, before its creation steps, as --set does.
    void Open(std::function<void(StageDirector&)> tune = {}) {
        world.engine().screen() = {540, 960};
        world.engine().onSceneLoaded = [tune](Scene& scene) {
            if (tune)
                for (StageDirector* d : scene.FindAll<StageDirector>(true)) tune(*d);
        };
        world.LoadScene("Level1");
        world.Step();
    }
    StageDirector& director() { return *StageDirector::Instance; }
    Spawner& spawner() { return *Spawner::Instance; }
    GameManager& gm() { return *GameManager::Instance; }
    int Gold() { return PlayerDatabase::Instance->GetCoin(); }
    SceneObject& Find(const std::string& path) {
        SceneObject* o = world.scene().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string TextAt(const std::string& path) { return Find(path).Get<Text>()->text; }
    // Steps until the next wave has come.
    void NextWave() {
        const int wave = spawner().wave();
        for (int i = 0; i < 60 * 120 && spawner().wave() == wave; ++i) world.Step();
        ASSERT_GT(spawner().wave(), wave);
    }
    int KillAll() {
        const std::vector<Ref<Enemy>> enemies = gm().EnemiesList;
        for (const Ref<Enemy>& e : enemies) e->TakeDamage(1000);
        world.Step();
        return static_cast<int>(enemies.size());
    }
    // A press and release on an on-screen element, as a finger gives it.
    void Tap(const std::string& path) {
        const Vec3 at = Find(path).transform().position();
        world.engine().input().Queue({InputEvent::Kind::MouseDown, {at.x, at.y}, 0, {}});
        world.Step();
        world.engine().input().Queue({InputEvent::Kind::MouseUp, {at.x, at.y}, 0, {}});
        world.Step(2);
    }
    // A field of the first component of `type` in the level as written, before a stage.
    static json LevelField(const std::string& type, const std::string& field) {
        std::ifstream in(std::string(BD_ASSET_DIR) + "/scenes/Level1.json");
        const json level = json::parse(in);
        for (const json& o : level["objects"])
            for (const json& c : o["components"])
                if (c["type"] == type) return c["fields"].value(field, json());
        return json();
    }
    TestWorld world;
};

// The store says which stage a level start plays (the first when it says nothing, the nearest
// one when it names none of the ladder); the stage scales the level's own values, writes its
// number as the level number after the game manager cleared the progress, and the progress
// starts from its defaults as in every level.
TEST_F(Stages, TheStoreChoosesTheStageAndTheStageScalesTheLevelsValues) {
    const double delay = LevelField("Spawner", "WaveStartDelay").get<double>();
    const int begin = LevelField("Spawner", "beginMobSpawnCount").get<int>();
    world.store().Set(StageDirector::kReached, 5);
    int reached = 5;
    for (auto [stored, played] : {std::pair{0, 1}, std::pair{3, 3}, std::pair{99, 10}, std::pair{-2, 1}}) {
        SCOPED_TRACE(stored);
        world.store().Set(StageDirector::kSelected, stored);
        world.store().Set("players_move_speed_level", 2);
        Open();
        ASSERT_EQ(director().stage(), played);
        const Stage& s = *director().current();
        EXPECT_EQ(director().stageCount(), 10);
        EXPECT_EQ(world.store().Get(StageDirector::kSelected), played);
        reached = std::max(reached, played);
        EXPECT_EQ(world.store().Get(StageDirector::kReached), reached);
        EXPECT_EQ(world.store().Get("current_level"), played);
        EXPECT_EQ(PlayerDatabase::Instance->GetSpeedLevel(), 0);
        EXPECT_EQ(Gold(), gm().beginCoin);

        EXPECT_NEAR(spawner().WaveStartDelay, delay * s.period, 1e-4);
        EXPECT_EQ(spawner().beginMobSpawnCount, begin + s.firstWave);
        EXPECT_EQ(spawner().lastWave, s.waves);
        EXPECT_EQ(spawner().bossType, s.boss);
        EXPECT_EQ(spawner().runnersFrom, s.runnersFrom);
        EXPECT_EQ(spawner().brutesFrom, s.brutesFrom);
        EXPECT_FLOAT_EQ(spawner().enemyHealth, s.enemyHealth);
        EXPECT_FLOAT_EQ(spawner().bossHealth, s.bossHealth);
        EXPECT_EQ(Find("SpawnAreas/Warriors").Get<SpawnArea>()->warriorType, s.warriorType);
        EXPECT_EQ(TextAt("Canvas/Hud/Stage/Text"), "STAGE " + std::to_string(played) + "\nWave 0/" + std::to_string(s.waves));
    }
}

// Every enemy of every wave dead once the last has come, the character standing: the stage is
// won. The win plays its feedback and the character's win pose, shows the card with the stars,
// keeps the best result and opens the next stage; the card's Next starts it, from the defaults
// again, with the gold the stars earned.
TEST_F(Stages, AStageIsWonWhenItsLastWaveIsBeatenAndNextStartsTheFollowingOne) {
    Open([](StageDirector& d) {
        for (Stage& s : d.stages) s.waves = 2;
    });
    const Stage first = *director().current();
    NextWave();
    const int start = Gold();
    const int n1 = KillAll();
    // Every enemy that came is dead: gold for the kills and for the cleared wave.
    EXPECT_EQ(Gold(), start + n1 * first.killGold + first.waveGold);
    EXPECT_FALSE(director().stageWon());
    EXPECT_TRUE(Find("Canvas/Hud/Pause").activeSelf());

    NextWave();
    world.Step();
    EXPECT_EQ(TextAt("Canvas/Banner/Text"), "Last wave!");
    EXPECT_FALSE(director().stageWon()) << "won with the last wave standing";
    UIManager::Instance->UpgradePanelActive(true);  // the shop open as the last enemy falls
    const int before = Gold();
    const int n2 = KillAll();
    ASSERT_TRUE(director().stageWon());
    EXPECT_EQ(Gold(), before + n2 * first.killGold + first.waveGold);
    world.Step();
    EXPECT_EQ(world.engine().events().Count("stage_won"), 1);
    EXPECT_TRUE(Find("Player/Model").Get<Animator>()->GetBool("IsWin"));
    EXPECT_EQ(FeedbackManager::Instance->Win().plays(), 1);
    EXPECT_TRUE(UIManager::Instance->WinPanel->activeSelf());
    EXPECT_FALSE(UIManager::Instance->upgradePanel->activeSelf());
    EXPECT_FALSE(Find("Canvas/Hud/Pause").activeSelf());
    EXPECT_FALSE(gm().IsGameEndedForever);

    // Unhurt and nobody lost: all three stars, each beside its rule.
    EXPECT_EQ(director().stars(), 3);
    const std::string card = "Canvas/StageWon/Card";
    EXPECT_EQ(TextAt(card + "/Title"), "STAGE 1 CLEAR!");
    EXPECT_EQ(TextAt(card + "/Time/Value"), GameOverSummary::Clock(director().stageTime()));
    EXPECT_EQ(TextAt(card + "/Kills/Value"), std::to_string(n1 + n2));
    EXPECT_EQ(TextAt(card + "/Lost/Value"), "0");
    EXPECT_EQ(TextAt(card + "/Rule1/Text"), "Health 50% or more left");
    EXPECT_EQ(TextAt(card + "/Next/Label"), "NEXT");
    EXPECT_EQ(world.store().Get(StageDirector::StarsKey(1)), 3);
    EXPECT_EQ(world.store().Get(StageDirector::TimeKey(1)), static_cast<int>(std::ceil(director().stageTime())));
    EXPECT_EQ(world.store().Get(StageDirector::kReached), 2);

    // The character stands still under the card, whatever the finger does.
    const Vec3 at = Player::Instance->transform().position();
    world.engine().input().Queue({InputEvent::Kind::MouseDown, {100, 100}, 0, {}});
    world.Step();
    world.engine().input().Queue({InputEvent::Kind::MouseMove, {300, 400}, 0, {}});
    world.Step(30);
    world.engine().input().Queue({InputEvent::Kind::MouseUp, {300, 400}, 0, {}});
    world.Step();
    EXPECT_LT(glm::distance(Player::Instance->transform().position(), at), 0.01f);

    // The clock of the stage stops, and no more waves come.
    const double time = director().stageTime();
    world.StepSeconds(2 * spawner().WaveStartDelay);
    EXPECT_EQ(director().stageTime(), time);
    EXPECT_EQ(spawner().wave(), 2);
    EXPECT_TRUE(gm().EnemiesList.empty());

    // Esc does not pause over the card; Next does start the next stage.
    world.engine().input().Queue({InputEvent::Kind::KeyDown, {0, 0}, 0, "escape"});
    world.Step(2);
    EXPECT_FALSE(Find("Canvas/Pause").activeSelf());
    Tap(card + "/Next");
    ASSERT_EQ(director().stage(), 2);
    EXPECT_FALSE(director().stageWon());
    EXPECT_EQ(world.store().Get("current_level"), 2);
    EXPECT_EQ(PlayerDatabase::Instance->GetActiveArmyMembers(), 0);
    EXPECT_EQ(Gold(), gm().beginCoin + 3 * first.winGold);
    EXPECT_FALSE(UIManager::Instance->WinPanel->activeSelf());
    EXPECT_EQ(spawner().lastWave, 2);
}

// An enemy still standing after the last wave holds the win back; a character that falls
// loses the stage for good, stops its clock, and earns nothing more.
TEST_F(Stages, NoWinWhileAnEnemyStandsNorAfterTheCharacterFell) {
    Open([](StageDirector& d) { d.stages[0].waves = 1; });
    NextWave();
    ASSERT_TRUE(spawner().finished());
    world.StepSeconds(0.5);
    EXPECT_FALSE(director().stageWon());
    for (int i = 0; i < 60 * 60 && Player::Instance->IsAlive; ++i) world.Step();
    ASSERT_FALSE(Player::Instance->IsAlive);
    EXPECT_TRUE(director().stageOver());
    const double fell = director().stageTime();
    const int gold = Gold();
    world.StepSeconds(1);
    KillAll();
    world.StepSeconds(1);
    EXPECT_FALSE(director().stageWon());
    EXPECT_EQ(director().stageTime(), fell);
    EXPECT_EQ(Gold(), gold);
    EXPECT_EQ(world.engine().events().Count("stage_won"), 0);
}

// At the title the level waits, the clock standing: the pause screen stays away, the settings
// open over it, stages not reached are locked, and Play starts the stage picked (the level is
// started again for another one, without the title).
TEST_F(Stages, TheTitleHoldsTheLevelUntilPlayStartsThePickedStage) {
    int loads = 0;
    Open([&loads](StageDirector& d) { d.showTitle = loads++ == 0; });
    world.Step(60);
    EXPECT_LT(world.now(), 0.1);
    EXPECT_TRUE(director().titleShowing());
    const std::string card = "Canvas/Title/Card";
    EXPECT_TRUE(Find("Canvas/Title").activeSelf());
    EXPECT_EQ(TextAt(card + "/Reached"), "Stage 1 of 10 reached");
    EXPECT_TRUE(Find(card + "/Stage2/Lock").activeSelf());
    EXPECT_FALSE(Find(card + "/Stage1/Lock").activeSelf());
    EXPECT_FALSE(Find("Canvas/Hud/Pause").activeSelf());
    world.engine().input().Queue({InputEvent::Kind::KeyDown, {0, 0}, 0, "escape"});
    world.Step(2);
    EXPECT_FALSE(Find("Canvas/Pause").activeSelf());

    Tap(card + "/Settings");
    EXPECT_TRUE(Find("Canvas/Settings").activeSelf());
    EXPECT_FALSE(Find("Canvas/Title").activeSelf());
    Tap("Canvas/Settings/Card/Back");
    EXPECT_FALSE(Find("Canvas/Settings").activeSelf());
    EXPECT_TRUE(Find("Canvas/Title").activeSelf());

    Tap(card + "/Stage2");  // locked
    EXPECT_EQ(TextAt(card + "/Picked"), "Stage 1: " + director().current()->name + " - " +
                                            std::to_string(director().lastWave()) + " waves");
    Tap(card + "/Play");
    EXPECT_FALSE(director().titleShowing());
    EXPECT_FALSE(Find("Canvas/Title").activeSelf());
    EXPECT_EQ(director().stage(), 1);
    world.StepSeconds(1);
    EXPECT_GT(world.now(), 0.9);
    EXPECT_TRUE(Find("Canvas/Hud/Pause").activeSelf());

    // With three stages reached, the third picked and played.
    loads = 0;
    world.store().Set(StageDirector::kReached, 3);
    world.store().Set(StageDirector::StarsKey(2), 2);
    world.store().Set(StageDirector::TimeKey(2), 125);
    Open([&loads](StageDirector& d) { d.showTitle = loads++ == 0; });
    EXPECT_EQ(TextAt(card + "/Stage2/Time"), "2:05");
    Tap(card + "/Stage3");
    Tap(card + "/Play");
    world.Step();
    ASSERT_EQ(director().stage(), 3);
    EXPECT_FALSE(director().titleShowing());
    EXPECT_EQ(world.store().Get("current_level"), 3);
}

// A dump of a stage in play loads back as it was: the stage's values are not applied twice.
TEST_F(Stages, ADumpOfAStageLoadsBackWithItsValuesAppliedOnce) {
    world.store().Set(StageDirector::kSelected, 3);
    Open();
    const float delay = spawner().WaveStartDelay;
    const std::filesystem::path file = TempPath("stage_dump.json");
    std::ofstream(file) << scenefile::Dump(world.scene()).dump();
    world.engine().LoadSceneFile(file.string());
    world.Step();
    EXPECT_EQ(director().stage(), 3);
    EXPECT_FLOAT_EQ(spawner().WaveStartDelay, delay);
    std::filesystem::remove(file);
}

// A stage kept and loaded back goes on counting from where it was: the warriors made and lost
// before (the stars' rule and the game-over card), the enemies killed (their gold) and its clock.
TEST_F(Stages, AKeptStageLoadedBackCountsWhatCameBefore) {
    Open();
    for (int i = 0; i < 3; ++i) SpawnWarrior(gm(), 0, Vec3(2.0f * static_cast<float>(i), 0, 6));
    world.Step(2);
    ASSERT_EQ(gm().WarriorsList.size(), 3u);
    gm().WarriorsList.front()->TakeDamage(1000);
    NextWave();
    const int came = static_cast<int>(gm().EnemiesList.size());
    gm().EnemiesList.front()->TakeDamage(1000);
    world.StepSeconds(3);
    ASSERT_EQ(director().warriorsMade(), 3);
    ASSERT_EQ(director().warriorsLost(), 1);
    ASSERT_EQ(director().kills(), 1);
    ASSERT_EQ(world.scene().FindFirst<GameOverSummary>(true)->warriorsMade(), 3);
    const int gold = Gold();
    const double clock = director().stageTime(), due = spawner().nextWaveTime();

    const json dump = scenefile::Dump(world.scene());
    world.engine().RestoreScene(dump, std::string(BD_ASSET_DIR) + "/scenes/Level1.json", clock);
    world.scene().RunFirstFrames();
    world.Step();
    EXPECT_EQ(director().warriorsMade(), 3);
    EXPECT_EQ(director().warriorsLost(), 1);
    EXPECT_EQ(world.scene().FindFirst<GameOverSummary>(true)->warriorsMade(), 3);
    EXPECT_EQ(director().kills(), 1);
    EXPECT_EQ(spawner().nextWaveTime(), due);
    EXPECT_NEAR(director().stageTime(), clock + 1.0 / 60, 1e-6);
    // The next kill is paid for as it would have been.
    if (came > 1) {
        gm().EnemiesList.front()->TakeDamage(1000);
        world.Step();
        EXPECT_EQ(director().kills(), 2);
        EXPECT_EQ(Gold(), gold + director().current()->killGold);
    }
}

}  // namespace
