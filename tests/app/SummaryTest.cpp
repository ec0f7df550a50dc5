#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

struct Played {
    nlohmann::json report;
    std::vector<nlohmann::json> events;
};

// A headless run of the stock level on a screen of the given size.
Played Play(const std::string& name, int width, int height, const std::string& args) {
    const std::string report = TempPath(name + "_report.json").string();
    const std::string events = TempPath(name + "_events.jsonl").string();
    int status = 0;
    const std::string out = RunApp("--headless --quiet --scene Level1 --width " + std::to_string(width) + " --height " +
                                       std::to_string(height) + " --report " + report + " --events " + events + " " + args,
                                   status);
    EXPECT_EQ(status, 0) << out;
    Played r;
    std::ifstream in(report);
    r.report = nlohmann::json::parse(in);
    std::ifstream lines(events);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) r.events.push_back(nlohmann::json::parse(line));
    return r;
}

std::vector<nlohmann::json> Of(const Played& r, const std::string& kind) {
    std::vector<nlohmann::json> out;
    for (const auto& e : r.events)
        if (e["event"] == kind) out.push_back(e);
    return out;
}

// Every hit on the character is an event with its damage, the hit points left and who fired;
// the report counts those fired from off screen. An idle character sees every shot coming in
// either orientation; with the view kept from widening to the enemies, a wide screen does not.
TEST(Summary, HitsOnTheCharacterAreToldAndThoseFromOffScreenCounted) {
    struct Case {
        int width, height;
        const char* extra;
        bool unseen;  // some hits come from off screen
    };
    for (const Case c : {Case{540, 960, "", false}, Case{1280, 720, "", false},
                         Case{1280, 720, "--set CameraFraming.reach=-100 --set CameraFraming.waveLead=-1", true}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + c.extra);
        const Played r = Play("hits", c.width, c.height, std::string("--seconds 70 --stop-on-game-over ") + c.extra);
        const auto hits = Of(r, "player_hit");
        ASSERT_EQ(hits.size(), 5u);  // five bullets of damage 1 take the five hit points
        int hp = 5, unseen = 0;
        for (const auto& h : hits) {
            EXPECT_EQ(h["by"], "enemy");
            EXPECT_EQ(h["damage"], 1);
            EXPECT_EQ(h["hp"], --hp);
            if (h["on_screen"] == 0) ++unseen;
        }
        EXPECT_EQ(r.report["hits from off screen"], unseen);
        EXPECT_EQ(unseen > 0, c.unseen);
        EXPECT_EQ(r.report["game over"], true);
    }
}

// A warrior's kill is told with the enemy's kind and the killer's, once per enemy killed.
TEST(Summary, EveryKillIsToldWithWhoWasKilledAndByWhom) {
    const Played r = Play("kills", 540, 960, "--seconds 55 --input " BD_TEST_SCENARIOS "/buy_warrior.json");
    const auto kills = Of(r, "enemy_killed");
    ASSERT_GE(kills.size(), 1u);
    EXPECT_EQ(static_cast<int>(kills.size()), r.report["enemies killed"].get<int>());
    for (const auto& k : kills) {
        EXPECT_EQ(k["enemy"], "enemy");
        EXPECT_EQ(k["by"], "soldier_boy");
    }
}

}  // namespace
