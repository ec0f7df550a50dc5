#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

// The stock level played headless by the program itself, steered by the input scripts beside
// this file (they can be run by hand the same way). Expectations come from the level's own
// tuning values in the dump and from the rules, not from a recorded run.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Outcome {
    json dump;
    json report;
};

// Plays the stock level with tests/scenarios/SCRIPT.json (no input for an empty name) for
// `seconds` of game time on seed 1, on the window's default screen, for which the scripts'
// pointer positions are laid out.
// With `data` the run keeps its store there (a later run may read it); otherwise it gets a fresh
// folder of its own. `script` may also be a path to a script file.
Outcome Play(const std::string& script, double seconds, const fs::path& data = {}) {
    std::ostringstream name;
    name << "scenario_" << (script.empty() ? "idle" : fs::path(script).stem().string()) << "_" << std::lround(seconds * 1000);
    const fs::path dir = TempPath(name.str());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream args;
    args << "--headless --quiet --seed 1 --width 540 --height 960 --seconds " << seconds;
    if (!script.empty())
        args << " --input " << (script.find('/') != std::string::npos ? script
                                                                       : std::string(BD_TEST_SCENARIOS) + "/" + script + ".json");
    args << " --dump " << (dir / "dump.json") << " --report " << (dir / "report.json") << " --data-dir "
         << (data.empty() ? dir / "data" : data);
    int status = 0;
    const std::string out = RunApp(args.str(), status);
    EXPECT_EQ(status, 0) << out;
    Outcome o;
    std::ifstream dump(dir / "dump.json"), report(dir / "report.json");
    o.dump = json::parse(dump);
    o.report = json::parse(report);
    fs::remove_all(dir);
    return o;
}

// The fields of the first component of `type` in the dump.
json Fields(const json& dump, const std::string& type) {
    for (const json& o : dump["objects"])
        for (const json& c : o["components"])
            if (c["type"] == type) return c["fields"];
    ADD_FAILURE() << "no " << type << " in the dump";
    return json::object();
}

const json* Object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

std::string TextOf(const json& dump, const std::string& path) {
    const json* o = Object(dump, path);
    if (!o) return "(no " + path + ")";
    for (const json& c : (*o)["components"])
        if (c["type"] == "Text") return c["fields"]["text"];
    return "(no text on " + path + ")";
}

struct Spot {
    double x, z;
    bool operator==(const Spot& o) const { return std::hypot(x - o.x, z - o.z) < 0.01; }
};
std::ostream& operator<<(std::ostream& out, const Spot& s) { return out << "(" << s.x << ", " << s.z << ")"; }

Spot Where(const json& o) { return {o["position"][0].get<double>(), o["position"][2].get<double>()}; }

std::vector<Spot> Tagged(const json& dump, const std::string& tag) {
    std::vector<Spot> out;
    for (const json& o : dump["objects"])
        if (o["tag"] == tag) out.push_back(Where(o));
    return out;
}

// Where the direct children of the object at `parent` stand.
std::vector<Spot> ChildrenOf(const json& dump, const std::string& parent) {
    std::vector<Spot> out;
    for (const json& o : dump["objects"]) {
        const std::string path = o["path"];
        if (path.rfind(parent + "/", 0) == 0 && path.find('/', parent.size() + 1) == std::string::npos)
            out.push_back(Where(o));
    }
    return out;
}

// The tree spawn points: the children of the game manager's `chestsParent`.
std::vector<Spot> SpawnPoints(const json& dump) { return ChildrenOf(dump, Fields(dump, "GameManager")["chestsParent"]); }

// The path of the first object carrying a component of `type`.
std::string PathOf(const json& dump, const std::string& type) {
    for (const json& o : dump["objects"])
        for (const json& c : o["components"])
            if (c["type"] == type) return o["path"];
    ADD_FAILURE() << "no " << type << " in the dump";
    return "";
}

// Pieces a chop dropped that still lie on the ground (a carried piece hangs under the character).
std::vector<Spot> GroundPieces(const json& dump) {
    std::vector<Spot> out;
    for (const json& o : dump["objects"]) {
        const std::string path = o["path"];
        if (o["name"] == "Gold" && o["tag"] == "Block" && path.find('/') == std::string::npos) out.push_back(Where(o));
    }
    return out;
}

bool Contains(const std::vector<Spot>& list, const Spot& s) {
    for (const Spot& t : list)
        if (t == s) return true;
    return false;
}

// Chops a tree takes to fall: the health its template carries.
int TreeHealth() {
    std::ifstream in(std::string(BD_ASSET_DIR) + "/templates/Chest.json");
    const json chest = json::parse(in);
    for (const json& o : chest["objects"])
        for (const json& c : o["components"])
            if (c["type"] == "Tree") return c["fields"]["treeHealth"];
    ADD_FAILURE() << "the tree template has no Tree";
    return 0;
}

TEST(Scenario, AChoppedTreeFallsLeavesItsPiecesAndIsReplanted) {
    const int health = TreeHealth();
    ASSERT_GT(health, 0);
    // Every tree is planted on the first frame; the script reaches its tree at about 3 s, the
    // felling chop lands two chop cycles plus one chop delay later, the new tree 3 s after that.
    const Outcome start = Play("chop_tree", 1.0);
    const Outcome felled = Play("chop_tree", 7.5);
    const Outcome end = Play("chop_tree", 12.0);

    const int count = Fields(start.dump, "GameManager")["ChestSpawnCount"];
    const std::vector<Spot> spots = SpawnPoints(start.dump);
    const std::vector<Spot> before = Tagged(start.dump, "Tree");
    ASSERT_EQ(static_cast<int>(before.size()), count);
    for (const Spot& t : before) EXPECT_TRUE(Contains(spots, t)) << t;

    // One tree is gone, the others stand where they stood.
    const std::vector<Spot> during = Tagged(felled.dump, "Tree");
    ASSERT_EQ(static_cast<int>(during.size()), count - 1);
    EXPECT_EQ(felled.report["trees"], count - 1);
    std::vector<Spot> gone;
    for (const Spot& t : before)
        if (!Contains(during, t)) gone.push_back(t);
    ASSERT_EQ(gone.size(), 1u);

    // Every chop dropped one piece, the felling one too, at one of the tree's drop points.
    const std::vector<Spot> pieces = GroundPieces(felled.dump);
    EXPECT_EQ(static_cast<int>(pieces.size()) + felled.report["carried pieces"].get<int>(), health);
    for (const Spot& p : pieces) EXPECT_LT(std::hypot(p.x - gone[0].x, p.z - gone[0].z), 2.0) << p;

    // Replanted: the count is back, every tree on its own spawn point, the standing ones kept.
    const std::vector<Spot> after = Tagged(end.dump, "Tree");
    ASSERT_EQ(static_cast<int>(after.size()), count);
    EXPECT_EQ(end.report["trees"], count);
    for (const Spot& t : during) EXPECT_TRUE(Contains(after, t)) << t;
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(Contains(spots, after[i])) << after[i];
        for (size_t j = i + 1; j < after.size(); ++j) EXPECT_FALSE(after[i] == after[j]) << after[i];
    }
    // Nothing took the pieces meanwhile.
    EXPECT_EQ(static_cast<int>(GroundPieces(end.dump).size()) + end.report["carried pieces"].get<int>(), health);
}

TEST(Scenario, TheEconomyLoopTurnsWoodIntoMoneyAndGoldIntoAnUpgrade) {
    const int health = TreeHealth();
    ASSERT_GT(health, 0);
    const double endTime = 20.0;
    const Outcome carried = Play("economy_loop", 8.0);   // the felled tree's pieces on the back
    const Outcome sold = Play("economy_loop", 11.0);     // handed over at the sell area
    const Outcome taken = Play("economy_loop", 16.0);    // the pile taken, standing in the circle
    const Outcome end = Play("economy_loop", endTime);   // shop opened, speed bought, shop closed

    const json tuning = Fields(end.dump, "GameManager");
    const json timer = Fields(end.dump, "CoinBurstTimer");
    const int begin = tuning["beginCoin"];
    const int perBurst = tuning["spawnCoinCount"];
    const int capacity = tuning["_playerCapacity"][0];
    // Bursts whose coins have all flown home by a given time; none may be in the air then, or
    // the figure would hang on frame timing.
    const auto caught = [&](double t) {
        const double first = timer["firstDelay"], every = timer["interval"];
        int n = 0;
        for (double at = first; at <= t; at += every) {
            EXPECT_LT(at, t - 2.0) << "a coin burst is still flying at " << t << " s";
            ++n;
        }
        return n * perBurst;
    };
    char counter[32];

    // All the tree's pieces picked up: the counter shows them against the capacity.
    EXPECT_EQ(carried.report["carried pieces"], health);
    EXPECT_EQ(carried.report["carried money"], 0);
    EXPECT_EQ(carried.report["gold"], begin + caught(8.0));
    std::snprintf(counter, sizeof counter, "%02d/%d", health, capacity);
    EXPECT_EQ(TextOf(carried.dump, "Canvas/Hud/Carried/Value"), counter);
    // What the player sees: the wood against the capacity, no money.
    EXPECT_EQ(TextOf(carried.dump, "Canvas/Hud/Carried/Shown"), std::to_string(health) + "/" + std::to_string(capacity));
    EXPECT_EQ(TextOf(carried.dump, "Canvas/Hud/Coins/Shown"), "$0");

    // Each piece that reached the sell area is one money piece of 25 dollars on the pile.
    EXPECT_EQ(sold.report["carried pieces"], 0);
    EXPECT_EQ(sold.report["money pile"], health);
    EXPECT_EQ(sold.report["money pile ($)"], 25 * health);
    EXPECT_EQ(TextOf(sold.dump, "CollectArea/Sign/Text"), "$" + std::to_string(25 * health));

    // The whole pile on the back; money counts on the same counter as pieces did.
    EXPECT_EQ(taken.report["carried money"], health);
    EXPECT_EQ(taken.report["money pile"], 0);
    EXPECT_EQ(taken.report["money pile ($)"], 0);
    EXPECT_EQ(TextOf(taken.dump, "Canvas/Hud/Carried/Value"), counter);
    // The chips tell wood from money: none of the first on the back, the pile's dollars on it.
    EXPECT_EQ(TextOf(taken.dump, "Canvas/Hud/Carried/Shown"), "0/" + std::to_string(capacity));
    EXPECT_EQ(TextOf(taken.dump, "Canvas/Hud/Coins/Shown"), "$" + std::to_string(25 * health));
    EXPECT_EQ(TextOf(taken.dump, "Canvas/Hud/Gold/Value"), std::to_string(taken.report["gold"].get<int>()));

    // One speed level bought at its level-0 price; the other rows untouched. Nothing was spent
    // on a pad, so no warrior or barrier, and the felled tree has been replanted.
    const int price = tuning["itemPrices"][0];
    EXPECT_EQ(end.report["gold"], begin + caught(endTime) - price);
    EXPECT_EQ(TextOf(end.dump, "Canvas/Hud/Gold/Value"), std::to_string(begin + caught(endTime) - price));
    EXPECT_EQ(end.report["speed level"], 1);
    for (const char* row : {"health level", "capacity level", "damage level", "attack rate level"})
        EXPECT_EQ(end.report[row], 0) << row;
    EXPECT_EQ(TextOf(end.dump, "Canvas/Upgrades/Panel/Row0/Level"), "Lv. 2");
    const json* panel = Object(end.dump, "Canvas/Upgrades");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE((*panel)["active"].get<bool>());
    EXPECT_EQ(end.report["carried money"], health);
    EXPECT_EQ(end.report["carried pieces"], 0);
    EXPECT_EQ(end.report["money pile"], 0);
    EXPECT_EQ(end.report["trees"], tuning["ChestSpawnCount"]);
    EXPECT_EQ(end.report["warriors"], 0);
    EXPECT_EQ(end.report["barriers"], 0);
    EXPECT_EQ(TextOf(end.dump, "Canvas/Hud/Coins/Shown"), "$" + std::to_string(25 * health));
    EXPECT_EQ(TextOf(end.dump, "Canvas/Hud/Carried/Shown"), "0/" + std::to_string(capacity));
}

// The waves of the stock level, as its spawner's own fields and spawn points make them.
struct Waves {
    double delay = 0;
    bool certain = true;
    int points = 0, base = 0, most = 0, every = 0, step = 0;
    // Enemies in wave k (from 1): the size value plus one, at most half the points (rounded
    // up), one when the value is 0 or less.
    int Size(int k) const {
        const int c = certain ? base : std::min(most, base + (every > 0 ? k / every : 0) * step);
        return c <= 0 ? 1 : std::min(c + 1, (points + 1) / 2);
    }
};
Waves WavesOf(const json& dump) {
    const json spawner = Fields(dump, "Spawner");
    Waves w;
    w.points = static_cast<int>(ChildrenOf(dump, PathOf(dump, "Spawner")).size());
    w.delay = spawner["WaveStartDelay"].get<double>();
    w.certain = spawner["IsCertainMobCount"].get<bool>();
    // The bound and the base size are clamped to the points at start.
    w.most = std::min(spawner["maxMobCount"].get<int>(), w.points);
    w.base = std::min(spawner["beginMobSpawnCount"].get<int>(), w.most);
    w.every = spawner["MobSpawnWaveCount"].get<int>();
    w.step = spawner["IncreaseMobSpawnAfterReachWave"].get<int>();
    return w;
}

TEST(Scenario, WavesComeOnTheirPeriodAndTheIdleCharacterFallsToTheFirst) {
    const Outcome start = Play("", 1.0);
    const Waves waves = WavesOf(start.dump);
    ASSERT_GT(waves.delay, 2.0);
    const Outcome before = Play("", waves.delay - 0.5);
    const Outcome first = Play("", waves.delay + 0.5);
    const Outcome over = Play("", 2 * waves.delay - 0.5);
    const Outcome second = Play("", 2 * waves.delay + 0.5);

    EXPECT_EQ(before.report["enemies alive"], 0);
    EXPECT_EQ(before.report["game over"], false);
    EXPECT_EQ(first.report["enemies alive"], waves.Size(1));
    EXPECT_EQ(first.report["game over"], false);
    // Half a second before, the countdown says so; half a second after, the banner is up and
    // the countdown moves on to the next wave.
    EXPECT_EQ(TextOf(before.dump, "Canvas/Hud/Wave/Text"), "Wave 1 in 0:01");
    EXPECT_TRUE((*Object(first.dump, "Canvas/Banner"))["active"].get<bool>());
    EXPECT_EQ(TextOf(first.dump, "Canvas/Banner/Text"), "Enemies incoming!");
    char next[32];
    std::snprintf(next, sizeof next, "Wave 2 in %d:%02d", static_cast<int>(waves.delay - 0.5 + 0.999) / 60,
                  static_cast<int>(waves.delay - 0.5 + 0.999) % 60);
    EXPECT_EQ(TextOf(first.dump, "Canvas/Hud/Wave/Text"), next);
    EXPECT_FALSE((*Object(over.dump, "Canvas/Banner"))["active"].get<bool>());

    // Nobody fights back: the whole first wave still stands, and the character is dead.
    EXPECT_EQ(over.report["enemies alive"], waves.Size(1));
    EXPECT_EQ(over.report["enemies killed"], 0);
    EXPECT_EQ(over.report["game over"], true);
    const json* player = Object(over.dump, "Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ((*player)["tag"], "Died");
    EXPECT_EQ(Fields(over.dump, "Player")["_currentHp"], 0);
    const std::string panel = Fields(over.dump, "UIManager")["EndPanel"];
    const json* end = Object(over.dump, panel);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE((*end)["active"].get<bool>());
    // The enemies stopped where they were when the game ended, within range of the character.
    const Spot at = Where(*player);
    const double range = Fields(over.dump, "GameManager")["shootDistance"];
    const std::vector<Spot> enemies = Tagged(over.dump, "Enemy");
    ASSERT_EQ(static_cast<int>(enemies.size()), waves.Size(1));
    for (const Spot& e : enemies) EXPECT_LE(std::hypot(e.x - at.x, e.z - at.z), range + 0.5) << e;

    // The end of the game does not stop the waves.
    EXPECT_EQ(second.report["enemies alive"], waves.Size(1) + waves.Size(2));

    // The game-over card tells the run: one wave, nobody killed or made, and a time that lies
    // between the first wave and the look at the card; it is the best time so far.
    const json summary = Fields(over.dump, "GameOverSummary");
    const double survived = summary["_survived"];
    EXPECT_GT(survived, waves.delay);
    EXPECT_LT(survived, 2 * waves.delay - 0.5);
    const std::string card = "Canvas/GameOver/Card";
    char clock[16];
    std::snprintf(clock, sizeof clock, "%d:%02d", static_cast<int>(survived) / 60, static_cast<int>(survived) % 60);
    EXPECT_EQ(TextOf(over.dump, card + "/Time/Value"), clock);
    EXPECT_EQ(TextOf(over.dump, card + "/Waves/Value"), "1");
    EXPECT_EQ(TextOf(over.dump, card + "/Kills/Value"), "0");
    EXPECT_EQ(TextOf(over.dump, card + "/Warriors/Value"), "0");
    EXPECT_EQ(TextOf(over.dump, card + "/Best/Value"), clock);
    // A fallen character gets no more gold: bursts stop, and the gold stays where it was.
    const Outcome later = Play("", 2 * waves.delay + Fields(over.dump, "CoinBurstTimer")["interval"].get<double>());
    EXPECT_EQ(later.report["gold"], over.report["gold"]);
}

// The guide leads a first game one step at a time, in order: the tree, its pieces, the sell
// area, the money pile, the upgrade circle, the warrior pad (this game makes its warrior before
// it opens the shop, which leaves the pad's step out). Finished, it stays away for good.
TEST(Scenario, TheGuideAdvancesStepByStepAsTheFirstGameIsPlayedAndThenStaysAway) {
    const fs::path data = TempPath("guide_data");
    fs::remove_all(data);
    std::vector<int> steps;
    for (double t : {1.0, 5.0, 13.0, 17.0, 19.0, 25.0}) {
        // Every sample starts from a fresh store: the guide shows from its first step.
        fs::remove_all(data);
        steps.push_back(Fields(Play("first_game", t, data).dump, "Guide")["_step"]);
    }
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 5, 5}));

    fs::remove_all(data);
    const Outcome done = Play("first_game", 30.0, data);
    EXPECT_EQ(Fields(done.dump, "Guide")["_step"], 6);
    EXPECT_FALSE((*Object(done.dump, "Canvas/Guide/Hand"))["active"].get<bool>());
    EXPECT_FALSE((*Object(done.dump, "GuideArrow"))["active"].get<bool>());

    // The next start of the program: no hint, no hand, no arrow, even before the first drag.
    const Outcome again = Play("", 2.0, data);
    EXPECT_EQ(Fields(again.dump, "Guide")["_step"], 6);
    for (const char* path : {"Canvas/Guide/DragHint", "Canvas/Guide/Hand", "Canvas/Guide/Edge", "GuideArrow"})
        EXPECT_FALSE((*Object(again.dump, path))["active"].get<bool>()) << path;
    fs::remove_all(data);
}

// Where an overlay element stands on the 540 x 960 screen (its world position is in pixels).
std::pair<int, int> ScreenSpot(const json& dump, const std::string& path) {
    const json* o = Object(dump, path);
    if (!o) {
        ADD_FAILURE() << "no " << path;
        return {0, 0};
    }
    return {static_cast<int>(std::lround((*o)["position"][0].get<double>())),
            static_cast<int>(std::lround((*o)["position"][1].get<double>()))};
}

// Writes a script: Esc at 0.5 s, then a tap on each spot a quarter second apart.
std::string TapScript(const std::string& name, const std::vector<std::pair<int, int>>& taps) {
    const fs::path file = TempPath(name + ".json");
    std::ofstream out(file);
    out << "[{\"time\": 0.5, \"key\": \"escape\", \"down\": true}, {\"time\": 0.55, \"key\": \"escape\", \"down\": false}";
    double t = 0.8;
    for (auto [x, y] : taps) {
        out << ", {\"time\": " << t << ", \"mouse\": \"down\", \"x\": " << x << ", \"y\": " << y << "}";
        out << ", {\"time\": " << t + 0.05 << ", \"mouse\": \"up\", \"x\": " << x << ", \"y\": " << y << "}";
        t += 0.25;
    }
    out << "]\n";
    return file.string();
}

// Settings made on the pause screen are kept in the data folder: the next start of the program
// applies them at once, and the level's start (which clears the game's progress) leaves them.
TEST(Scenario, SettingsMadeOnThePauseScreenSurviveARestartOfTheProgram) {
    const fs::path data = TempPath("settings_data");
    fs::remove_all(data);
    // Where the buttons are: the pause card, then the settings card.
    const std::string card = "Canvas/Settings/Card";
    const Outcome paused = Play(TapScript("settings_look0", {}), 1.0, data);
    EXPECT_TRUE((*Object(paused.dump, "Canvas/Pause"))["active"].get<bool>());
    EXPECT_NEAR(paused.dump["time"].get<double>(), 0.5, 0.05);  // the clock stood still from the Esc on
    const auto open = ScreenSpot(paused.dump, "Canvas/Pause/Card/Settings");
    const Outcome shown = Play(TapScript("settings_look1", {open}), 1.5, data);
    ASSERT_TRUE((*Object(shown.dump, "Canvas/Settings"))["active"].get<bool>());
    const std::vector<std::pair<int, int>> taps{open, ScreenSpot(shown.dump, card + "/Shadows/Switch"),
                                                ScreenSpot(shown.dump, card + "/Volume/Down"),
                                                ScreenSpot(shown.dump, card + "/Volume/Down"),
                                                ScreenSpot(shown.dump, card + "/FrameRate/Switch")};
    const Outcome changed = Play(TapScript("settings_change", taps), 3.0, data);
    EXPECT_EQ(TextOf(changed.dump, card + "/Shadows/Switch/Text"), "OFF");
    EXPECT_EQ(TextOf(changed.dump, card + "/Volume/Bar/Text"), "80%");
    EXPECT_EQ(Fields(changed.dump, "DirectionalLight")["shadows"], false);

    // A new start of the program, left alone for a while.
    const Outcome restarted = Play("", 2.0, data);
    EXPECT_EQ(Fields(restarted.dump, "DirectionalLight")["shadows"], false);
    EXPECT_EQ(TextOf(restarted.dump, card + "/Shadows/Switch/Text"), "OFF");
    EXPECT_EQ(TextOf(restarted.dump, card + "/Volume/Bar/Text"), "80%");
    EXPECT_EQ(TextOf(restarted.dump, card + "/FrameRate/Switch/Text"), "ON");
    EXPECT_TRUE(Object(restarted.dump, "FrameRate") != nullptr) << "the frame-rate counter is shown";
    fs::remove_all(data);
}

TEST(Scenario, AWarriorBoughtOnThePadTakesItsPostAndFightsTheFirstWave) {
    const Outcome start = Play("buy_warrior", 1.0);
    const Waves waves = WavesOf(start.dump);
    const Outcome bought = Play("buy_warrior", waves.delay - 0.5);
    const Outcome fought = Play("buy_warrior", waves.delay + 10);

    // Two trees sold and the money spent on the warrior pad: one warrior, at the first army
    // position, before the wave.
    EXPECT_EQ(bought.report["warriors"], 1);
    EXPECT_EQ(bought.report["carried money"], 0);
    EXPECT_EQ(bought.report["enemies alive"], 0);
    const std::string army = Fields(bought.dump, "GameManager")["armyTargetPosParent"];
    const std::vector<Spot> posts = ChildrenOf(bought.dump, army);
    ASSERT_FALSE(posts.empty());
    const std::vector<Spot> warriors = Tagged(bought.dump, "Warrior");
    ASSERT_EQ(warriors.size(), 1u);
    EXPECT_EQ(warriors[0], posts[0]);

    // It shot at least one enemy of the first wave and drew its fire: the character is unhurt.
    EXPECT_GE(fought.report["enemies killed"].get<int>(), 1);
    EXPECT_EQ(fought.report["enemies alive"].get<int>() + fought.report["enemies killed"].get<int>(), waves.Size(1));
    EXPECT_EQ(fought.report["game over"], false);
    EXPECT_EQ(fought.report["player hit points"], Fields(fought.dump, "GameManager")["_playerHP"][0]);
}

}  // namespace
