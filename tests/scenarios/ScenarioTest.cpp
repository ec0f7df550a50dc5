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
Outcome Play(const std::string& script, double seconds) {
    std::ostringstream name;
    name << "scenario_" << (script.empty() ? "idle" : script) << "_" << std::lround(seconds * 1000);
    const fs::path dir = TempPath(name.str());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream args;
    args << "--headless --quiet --seed 1 --width 540 --height 960 --seconds " << seconds;
    if (!script.empty()) args << " --input " << BD_TEST_SCENARIOS << "/" << script << ".json";
    args << " --dump " << (dir / "dump.json") << " --report " << (dir / "report.json") << " --data-dir " << (dir / "data");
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
