#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunKeeper.h"
#include "game/combat/Enemy.h"
#include "game/combat/Spawner.h"
#include "game/flow/GameManager.h"
#include "game/hud/TitleScreen.h"
#include "game/stages/StageDirector.h"
#include "tests/support/RunApp.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

// The gold a fresh level starts with: the stock level's own starting gold.
int StartingGold() {
    std::ifstream in(std::string(BD_ASSET_DIR) + "/scenes/Level1.json");
    const nlohmann::json level = nlohmann::json::parse(in);
    for (const auto& o : level["objects"])
        for (const auto& c : o["components"])
            if (c["type"] == "GameManager") return c["fields"].value("beginCoin", 100);
    return 100;
}

class KeptRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "bd-kept-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run on the stock level with the store in `dir`; its report.
    nlohmann::json Play(const std::string& args, std::string* out = nullptr) {
        int status = 0;
        const fs::path report = dir / "report.json";
        fs::remove(report);
        const std::string printed = RunApp("--headless --quiet --width 540 --height 960 --data-dir " + dir.string() +
                                               " --report " + report.string() + " " + args,
                                           status);
        if (out) *out = printed;
        EXPECT_EQ(WEXITSTATUS(status), 0) << printed;
        std::ifstream in(report);
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }
    fs::path Kept() const { return dir / "run.json"; }
    bool SetAside() const {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("run.json.corrupt-")) return true;
        return false;
    }

    fs::path dir;
};

const char* const kLevelKeys[] = {"gold",          "speed level",   "health level",      "capacity level",
                                  "damage level",  "attack rate level", "carried pieces", "carried money",
                                  "player hit points", "money pile", "trees",          "warriors",
                                  "enemies alive", "wave",          "barriers",          "game over"};

TEST_F(KeptRun, AContinuedRunIsTheLevelAsItWasLeft) {
    const nlohmann::json left = Play(std::string("--seconds 20 --input ") + BD_TEST_SCENARIOS + "/economy_loop.json");
    ASSERT_TRUE(fs::exists(Kept()));
    EXPECT_TRUE(left["resumed from (s)"].is_null());

    const nlohmann::json back = Play("--continue --frames 0");
    for (const char* key : kLevelKeys) EXPECT_EQ(back[key], left[key]) << key;
    EXPECT_EQ(back["objects"], left["objects"]);
    // From the stage's own clock, which started with the level's first frame.
    EXPECT_NEAR(back["resumed from (s)"].get<double>(), left["stage time (s)"].get<double>(), 0.001);
    EXPECT_EQ(back["stage time (s)"], left["stage time (s)"]);
    EXPECT_NEAR(back["game time (s)"].get<double>(), 20, 0.01);

    // It plays on from there, and the wave comes when it was due: the first at 40 s.
    const nlohmann::json on = Play("--continue --seconds 21");
    EXPECT_NEAR(on["game time (s)"].get<double>(), 41, 0.01);
    EXPECT_EQ(on["wave"], 1);
    EXPECT_EQ(on["resumed from (s)"], back["resumed from (s)"]);
}

// The events of one kind in an --events file, as (time, the rest of the line).
std::vector<nlohmann::json> EventsOf(const fs::path& file, const std::string& kind) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (nlohmann::json e = nlohmann::json::parse(line); e["event"] == kind) out.push_back(std::move(e));
    return out;
}

// A run stopped and continued is the run that never stopped: its waves, coin bursts and stage
// clock come when they would have, whether they were due before or after the stop.
TEST_F(KeptRun, AStopAndAContinueKeepEveryClockOfTheStage) {
    // The character stands through every wave, so the level is in play to the end.
    const std::string sturdy = "--set GameManager._playerHP=[1000,1000,1000] ";
    struct Case {
        const char* what;
        std::string set;  // the level's tuning, the same in every run
        double stop, end;
    } cases[] = {
        {"the first wave due after the stop", "", 20, 50},
        {"waves before and after the stop", sturdy + "--set Spawner.WaveStartDelay=7", 20, 40},
        {"a stop between two frames' times", sturdy + "--set Spawner.WaveStartDelay=7", 13.35, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path straightEvents = dir / "straight.jsonl", splitEvents = dir / "split.jsonl";
        fs::remove(Kept());
        const nlohmann::json straight =
            Play(c.set + " --seconds " + std::to_string(c.end) + " --events " + straightEvents.string());
        fs::remove(Kept());
        const nlohmann::json stopped = Play(c.set + " --seconds " + std::to_string(c.stop));
        ASSERT_TRUE(fs::exists(Kept()));
        const nlohmann::json split = Play(c.set + " --continue --seconds " + std::to_string(c.end - c.stop) +
                                          " --events " + splitEvents.string());
        EXPECT_NEAR(split["resumed from (s)"].get<double>(), stopped["stage time (s)"].get<double>(), 0.0005);
        for (const char* key : {"game time (s)", "stage time (s)", "wave", "enemies killed", "gold", "trees"})
            EXPECT_EQ(split[key], straight[key]) << key;
        for (const char* kind : {"wave_started", "coin_caught"}) {
            std::vector<nlohmann::json> after;
            for (const nlohmann::json& e : EventsOf(straightEvents, kind))
                if (e["time"].get<double>() > c.stop) after.push_back(e);
            EXPECT_EQ(EventsOf(splitEvents, kind), after) << kind;
            EXPECT_FALSE(after.empty()) << kind;
        }
    }
}

TEST_F(KeptRun, AKeptRunThatCannotBeUsedIsSetAsideAndTheLevelStartsAfresh) {
    Play("--seconds 2");
    std::ifstream in(Kept());
    const nlohmann::json good = nlohmann::json::parse(in);
    // The kept run with one part changed.
    auto with = [&](const char* part, nlohmann::json value) {
        nlohmann::json run = good;
        run[part] = std::move(value);
        return run.dump();
    };
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut short", good.dump().substr(0, 1000)},
        {"another version", with("version", 99)},
        {"a value not a number", with("progress", {{"current_coin", "lots"}})},
        {"a scene that is not a name", with("scene", "../../etc/passwd")},
        {"a dump that does not load", with("dump", {{"objects", 7}})},
        {"draws that are not four words", with("random", {"1", "2", "x", "4"})},
        {"a physics time that is not a time", with("physicsCarry", "late")},
    };
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().starts_with("run.json")) fs::remove(e.path());
        std::ofstream(Kept()) << c.text;
        std::string out;
        const nlohmann::json fresh = Play("--continue --frames 0", &out);
        EXPECT_TRUE(fresh["resumed from (s)"].is_null()) << c.what;
        EXPECT_EQ(fresh["gold"], StartingGold()) << c.what;  // a fresh level's
        EXPECT_TRUE(SetAside()) << c.what;
        EXPECT_NE(out.find("the kept run cannot be used"), std::string::npos) << c.what << ": " << out;
    }
}

TEST_F(KeptRun, WithNoKeptRunContinueStartsTheLevel) {
    std::string out;
    const nlohmann::json fresh = Play("--continue --frames 0", &out);
    EXPECT_TRUE(fresh["resumed from (s)"].is_null());
    EXPECT_EQ(fresh["gold"], StartingGold());
    EXPECT_FALSE(SetAside());
}

// The game over leaves nothing to go on with: the kept run is forgotten.
TEST_F(KeptRun, AGameOverForgetsTheKeptRun) {
    Play("--seconds 2");
    ASSERT_TRUE(fs::exists(Kept()));
    const nlohmann::json over =
        Play("--seconds 60 --stop-on-game-over --set Spawner.WaveStartDelay=1 --set GameManager._playerHP=[1,1,1]");
    ASSERT_EQ(over["game over"], true);
    EXPECT_FALSE(fs::exists(Kept()));
}

// The stock level in a world of its own, with the title on its first load as a player's window
// has it, and a keeper over it.
class KeptLevel : public ::testing::Test {
protected:
    void Open(int waves = 0) {
        world.engine().screen() = {540, 960};
        world.engine().onSceneLoaded = [this, waves](Scene& scene) {
            for (StageDirector* d : scene.FindAll<StageDirector>(true)) {
                d->showTitle = loads++ == 0;
                if (waves > 0)
                    for (Stage& s : d->stages) s.waves = waves;
            }
        };
        world.LoadScene("Level1");
        world.Step();
    }
    bool Kept() {
        std::string text, error;
        return world.store().ReadDocument(RunKeeper::kDocument, text, error);
    }
    void Tap(const std::string& path) {
        SceneObject* o = world.scene().FindByPath(path);
        ASSERT_NE(o, nullptr) << path;
        const Vec3 at = o->transform().position();
        world.engine().input().Queue({InputEvent::Kind::MouseDown, {at.x, at.y}, 0, {}});
        world.Step();
        world.engine().input().Queue({InputEvent::Kind::MouseUp, {at.x, at.y}, 0, {}});
        world.Step(2);
    }
    bool Shown(const std::string& path) {
        SceneObject* o = world.scene().FindByPath(path);
        return o && o->activeInHierarchy();
    }

    TestWorld world;
    RunKeeper keeper{world.engine()};
    int loads = 0;
};

// The title offers Continue only when a level is kept; Continue goes on with it, where it was.
// A level waiting at its title is not kept over the one that was.
TEST_F(KeptLevel, TheTitlesContinueGoesOnWithTheKeptLevel) {
    Open();
    ASSERT_TRUE(StageDirector::Instance->titleShowing());
    TitleScreen& title = *TitleScreen::Instance;
    title.OfferContinue(keeper.HasKept());
    EXPECT_FALSE(Shown("Canvas/Title/Card/Continue"));
    keeper.Keep();
    EXPECT_FALSE(Kept()) << "kept a level that never started";

    // Played for a while and kept.
    Tap("Canvas/Title/Card/Play");
    world.StepSeconds(12);
    keeper.Keep();
    ASSERT_TRUE(Kept());
    const double clock = StageDirector::Instance->stageTime(), due = Spawner::Instance->nextWaveTime();

    // The next start of the program: the title again, now with Continue.
    loads = 0;
    world.LoadScene("Level1");
    world.Step();
    ASSERT_TRUE(StageDirector::Instance->titleShowing());
    TitleScreen::Instance->OfferContinue(keeper.HasKept());
    EXPECT_TRUE(Shown("Canvas/Title/Card/Continue"));
    keeper.Keep();
    EXPECT_TRUE(Kept());
    EXPECT_FALSE(TitleScreen::Instance->TakeContinue());
    Tap("Canvas/Title/Card/Continue");
    ASSERT_TRUE(TitleScreen::Instance->TakeContinue());
    EXPECT_FALSE(TitleScreen::Instance->TakeContinue()) << "one press, one answer";
    ASSERT_TRUE(keeper.Continue(false));
    EXPECT_FALSE(StageDirector::Instance->titleShowing());
    EXPECT_FALSE(Shown("Canvas/Title"));
    EXPECT_NEAR(StageDirector::Instance->stageTime(), clock, 1e-9);
    EXPECT_EQ(Spawner::Instance->nextWaveTime(), due);
    EXPECT_EQ(keeper.resumedFrom(), clock);
    // It plays on at once: the player asked for it.
    const double before = world.now();
    world.Step(30);
    EXPECT_GT(world.now(), before + 0.4);
}

// A stage won, like one lost, ends the kept level: the next title offers no Continue.
TEST_F(KeptLevel, AWonStageForgetsTheKeptLevel) {
    Open(1);
    Tap("Canvas/Title/Card/Play");
    world.StepSeconds(1);
    keeper.Keep();
    ASSERT_TRUE(Kept());
    for (int i = 0; i < 60 * 120 && Spawner::Instance->wave() == 0; ++i) world.Step();
    const std::vector<Ref<Enemy>> enemies = GameManager::Instance->EnemiesList;
    for (const Ref<Enemy>& e : enemies) e->TakeDamage(1000);
    world.Step(2);
    ASSERT_TRUE(StageDirector::Instance->stageWon());
    keeper.Keep();
    EXPECT_FALSE(Kept());
    EXPECT_FALSE(keeper.HasKept());
}

}  // namespace
