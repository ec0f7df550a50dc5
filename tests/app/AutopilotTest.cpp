#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

// The timeline without its last column, the only one a machine's speed changes.
std::string WithoutCost(const std::string& csv) {
    std::string out;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) out += line.substr(0, line.rfind(',')) + "\n";
    return out;
}

struct BotRun {
    int status = 0;
    std::string out;
    nlohmann::json report;
    std::vector<nlohmann::json> events;
    std::string timeline;
};

// A headless bot run of the stock level on the window's screen.
BotRun PlayBot(const std::string& name, const std::string& args) {
    const std::string report = TempPath(name + "_report.json").string();
    const std::string events = TempPath(name + "_events.jsonl").string();
    const std::string timeline = TempPath(name + "_timeline.csv").string();
    BotRun r;
    r.out = RunApp("--headless --quiet --scene Level1 --width 540 --height 960 --report " + report + " --events " +
                       events + " --timeline " + timeline + " " + args,
                   r.status);
    if (r.status != 0) return r;
    std::ifstream in(report);
    r.report = nlohmann::json::parse(in);
    r.events = ReadLines(events);
    r.timeline = ReadFile(timeline);
    return r;
}

double FirstTime(const std::vector<nlohmann::json>& events, const std::string& kind) {
    for (const auto& e : events)
        if (e["event"] == kind) return e["time"].get<double>();
    return -1;
}

TEST(Autopilot, BuysAWarriorEarlyOnEverySeed) {
    for (int seed = 1; seed <= 5; ++seed) {
        const BotRun r = PlayBot("warrior" + std::to_string(seed), "--bot --seconds 60 --seed " + std::to_string(seed));
        ASSERT_EQ(r.status, 0) << r.out;
        // Chopped, sold and paid by its own input: the warrior comes from the pad.
        const double made = FirstTime(r.events, "warrior_made");
        const double wave = FirstTime(r.events, "wave_started");
        EXPECT_GT(made, 0) << "seed " << seed << ": no warrior in 60 s";
        EXPECT_LT(made, wave > 0 ? wave : 60) << "seed " << seed << ": the first warrior came after the first wave";
        EXPECT_GT(r.report["pieces sold"].get<int>(), 0);
        EXPECT_GE(r.report["pad payments"].get<int>(), 5);
        EXPECT_LT(FirstTime(r.events, "sale"), made);
    }
}

TEST(Autopilot, AGoodPlayerHarvestsTheWheatFieldAndANoviceSellsBeforeItsStackIsFull) {
    // Every chop drops one piece, so pieces sold beyond the chops came from the field.
    const BotRun good = PlayBot("field", "--bot good --seconds 60 --seed 4");
    ASSERT_EQ(good.status, 0) << good.out;
    EXPECT_GT(good.report["pieces sold"].get<int>(), good.report["chops"].get<int>() + 5);

    const BotRun novice = PlayBot("novice_sale", "--bot novice --seconds 60 --seed 4");
    ASSERT_EQ(novice.status, 0) << novice.out;
    EXPECT_GT(FirstTime(novice.events, "sale"), 0) << "a novice sold nothing in 60 s";
    int most = 0;  // pieces carried at once (the timeline's third column)
    std::istringstream rows(novice.timeline);
    std::string row;
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        std::istringstream cells(row);
        std::string cell;
        for (int k = 0; k < 3 && std::getline(cells, cell, ','); ++k) {}
        most = std::max(most, std::stoi(cell));
    }
    EXPECT_GT(most, 0);
    EXPECT_LT(most, 40) << "the novice waited for a full stack";
    EXPECT_EQ(novice.report["upgrades bought"], 0);
}

TEST(Autopilot, NoMoneyGoesToTheBarrierPadOnceEverySlotWasBuilt) {
    // Barriers that fall at the first shot use up the five slots early (each slot built once);
    // the pad would go on taking money and raise nothing.
    const BotRun r = PlayBot("slots", "--bot good --seconds 240 --seed 2 --set GameManager.barriersHP=1 "
                                      "--set BarrierManager.rebuildFallen=false");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.report["barriers raised"], 5) << "the run never used every slot";
    double last = -1;
    for (const auto& e : r.events)
        if (e["event"] == "barrier_raised") last = e["time"].get<double>();
    // The hand-over under way when the last one rose may run on a moment; after that the
    // pad gets nothing, also from walking over it with money on the back.
    int after = 0;
    for (const auto& e : r.events)
        if (e["event"] == "pad_paid" && e["pad"] == 1 && e["time"].get<double>() > last + 5) ++after;
    EXPECT_EQ(after, 0);
    EXPECT_GT(r.report["warriors made"].get<int>(), 5);
}

TEST(Autopilot, TheSameSeedPlaysTheSameRunAndTheBotLeavesTheGamesDrawsAlone) {
    for (const char* skill : {"expert", "newcomer"}) {
        const std::string args = std::string("--bot ") + skill + " --seconds 40 --seed 3";
        const BotRun a = PlayBot("same_a", args);
        const BotRun b = PlayBot("same_b", args);
        ASSERT_EQ(a.status, 0) << a.out;
        ASSERT_EQ(b.status, 0) << b.out;
        EXPECT_EQ(std::count(a.timeline.begin(), a.timeline.end(), '\n'), 41);  // the header and one row a second
        EXPECT_EQ(WithoutCost(a.timeline), WithoutCost(b.timeline)) << skill;
        EXPECT_EQ(a.events, b.events) << skill;
    }

    // The trees are planted from the game's generator on the first frame; a bot that drew from
    // it would move them.
    const std::string withBot = TempPath("draws_bot.json").string(), without = TempPath("draws_idle.json").string();
    int status = 0;
    RunApp("--headless --quiet --scene Level1 --seed 3 --frames 2 --bot novice --dump " + withBot, status);
    ASSERT_EQ(status, 0);
    RunApp("--headless --quiet --scene Level1 --seed 3 --frames 2 --dump " + without, status);
    ASSERT_EQ(status, 0);
    auto trees = [](const std::string& file) {
        std::ifstream in(file);
        const nlohmann::json dump = nlohmann::json::parse(in);
        std::vector<nlohmann::json> spots;
        for (const auto& o : dump["objects"])
            if (o["tag"] == "Tree") spots.push_back(o["position"]);
        return spots;
    };
    EXPECT_FALSE(trees(withBot).empty());
    EXPECT_EQ(trees(withBot), trees(without));
}

// A newcomer does what the guide shows, in its order: the tree, its pieces, the sell area after a
// few pieces, the money pile, the shop (which it opens only then), the warrior pad; and so it
// lives through the first wave, on a tall screen and a wide one.
TEST(Autopilot, ANewcomerFollowsTheGuideStepByStepAndLivesThroughTheFirstWave) {
    struct Case {
        int seed;
        const char* size;
    };
    for (const Case c : {Case{1, ""}, Case{2, ""}, Case{3, ""}, Case{4, "--width 960 --height 540"}}) {
        SCOPED_TRACE(c.seed);
        const BotRun r = PlayBot("newcomer" + std::to_string(c.seed),
                                 "--bot newcomer --seconds 81 --seed " + std::to_string(c.seed) + " " + c.size);
        ASSERT_EQ(r.status, 0) << r.out;
        std::vector<int> steps;
        std::map<int, double> reached;
        for (const auto& e : r.events)
            if (e["event"] == "guide_step") {
                steps.push_back(e["step"].get<int>());
                reached[steps.back()] = e["time"].get<double>();
            }
        ASSERT_EQ(steps, (std::vector<int>{1, 2, 3, 5, 4, 6}));
        int sold = 0;  // pieces sold before the guide moved on to the shop: the first sale
        for (const auto& e : r.events) sold += e["event"] == "sale" && e["time"].get<double>() < reached[5];
        EXPECT_EQ(sold, 3);
        const double shop = FirstTime(r.events, "upgrade_bought");
        EXPECT_GE(shop, reached[5]) << "shopped before the guide pointed at the shop";
        EXPECT_LT(shop, FirstTime(r.events, "wave_started"));
        EXPECT_LT(FirstTime(r.events, "warrior_made"), FirstTime(r.events, "wave_started"));
        EXPECT_TRUE(r.report["game over time (s)"].is_null());
        EXPECT_EQ(r.report["waves survived"], 2);
    }
}

// --bot-stop-at lifts the finger for good: from then on the run is the game left alone. Let go
// at once, it is an idle run; let go later, it plays the same run until then and then stands.
TEST(Autopilot, LettingGoGivesNoMoreInput) {
    const BotRun idle = PlayBot("idle", "--seconds 60 --seed 2");
    const BotRun atOnce = PlayBot("at_once", "--bot good --bot-stop-at 0 --seconds 60 --seed 2");
    ASSERT_EQ(idle.status, 0) << idle.out;
    ASSERT_EQ(atOnce.status, 0) << atOnce.out;
    EXPECT_EQ(atOnce.report, idle.report);
    EXPECT_EQ(atOnce.events, idle.events);

    const BotRun full = PlayBot("full", "--bot good --seconds 40 --seed 2");
    const BotRun later = PlayBot("later", "--bot good --bot-stop-at 20 --seconds 40 --seed 2");
    ASSERT_EQ(later.status, 0) << later.out;
    const std::string until = WithoutCost(full.timeline).substr(0, WithoutCost(full.timeline).find("\n20."));
    EXPECT_EQ(WithoutCost(later.timeline).substr(0, until.size()), until);
    EXPECT_NE(WithoutCost(later.timeline), WithoutCost(full.timeline));
    // Standing: the character is where it was a while after letting go.
    const auto where = [](const std::string& seconds) {
        const std::string dump = TempPath("stand_" + seconds + ".json").string();
        int status = 0;
        RunApp("--headless --quiet --scene Level1 --width 540 --height 960 --bot good --bot-stop-at 20 --seed 2 --seconds " +
                   seconds + " --dump " + dump,
               status);
        EXPECT_EQ(status, 0);
        std::ifstream in(dump);
        const nlohmann::json state = nlohmann::json::parse(in);
        for (const auto& o : state["objects"])
            if (o["path"] == "Player") return o["position"];
        return nlohmann::json();
    };
    EXPECT_FALSE(where("22").is_null());
    EXPECT_EQ(where("22"), where("40"));
}

TEST(Autopilot, TheReportCountsWhatTheEventLogHolds) {
    // Short waves end the game within the run; the retry key is never pressed.
    const BotRun r = PlayBot("totals", "--bot novice --seconds 150 --seed 2 --set Spawner.WaveStartDelay=15");
    ASSERT_EQ(r.status, 0) << r.out;
    std::map<std::string, int> counted;
    for (const auto& e : r.events) ++counted[e["event"].get<std::string>()];
    const std::pair<const char*, const char*> keys[] = {
        {"chop", "chops"},         {"felled", "trees felled"},         {"sale", "pieces sold"},
        {"money_taken", "money taken"}, {"pad_paid", "pad payments"},   {"warrior_made", "warriors made"},
        {"barrier_raised", "barriers raised"}, {"coin_caught", "coins caught"}, {"upgrade_bought", "upgrades bought"},
        {"wave_started", "waves started"}, {"unit_died", "units died"}, {"game_over", "game overs"},
        {"retry", "retries"},
    };
    for (auto [kind, key] : keys) EXPECT_EQ(r.report[key], counted[kind]) << key;
    EXPECT_EQ(counted["upgrade_bought"], 0) << "a novice buys nothing";
    EXPECT_EQ(counted["game_over"], 1);

    const double over = FirstTime(r.events, "game_over");
    EXPECT_NEAR(r.report["game over time (s)"].get<double>(), over, 1e-3);
    int before = 0;
    for (const auto& e : r.events)
        if (e["event"] == "wave_started" && e["time"].get<double>() <= over) ++before;
    EXPECT_EQ(r.report["waves survived"], std::max(0, before - 1));
    // Waves keep coming after the end.
    EXPECT_GT(r.report["waves started"].get<int>(), before);
    EXPECT_EQ(r.report["game over"], true);
}

TEST(Autopilot, ARunCanEndAtGameOver) {
    const BotRun r = PlayBot("stop", "--seconds 300 --stop-on-game-over");
    ASSERT_EQ(r.status, 0) << r.out;
    const double over = r.report["game over time (s)"].get<double>();
    EXPECT_NEAR(r.report["game time (s)"].get<double>(), over, 0.02);
    EXPECT_EQ(r.report["waves survived"], 0);
}

}  // namespace
