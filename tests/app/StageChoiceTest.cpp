#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct StageRun {
    int status = 0;
    std::string out;
    json report;
    std::vector<json> events;
};

StageRun Play(const std::string& name, const std::string& args) {
    const fs::path dir = TempPath("stage_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    StageRun r;
    r.out = RunApp("--headless --quiet --width 540 --height 960 --report " + (dir / "report.json").string() +
                       " --events " + (dir / "events.jsonl").string() + " " + args,
                   r.status);
    if (std::ifstream in(dir / "report.json"); in) r.report = json::parse(in);
    std::ifstream events(dir / "events.jsonl");
    for (std::string line; std::getline(events, line);)
        if (!line.empty()) r.events.push_back(json::parse(line));
    fs::remove_all(dir);
    return r;
}

// A stage outside the ladder, or a scene without one, stops the run with code 2 and one line.
TEST(StageChoice, AStageTheLadderDoesNotHaveStopsTheRunNamingTheRange) {
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--stage 0", "--stage takes a stage number from 1"},
        {"--stage two", "--stage takes a stage number from 1"},
        {"--stage 11", "--stage 11: scene Level1 has stages 1 to 10"},
        {"--stage 3 --set 'StageDirector.stages=[{\"waves\": 2}]'", "--stage 3: scene Level1 has stages 1 to 1"},
        {"--stage 2 --scene KitDemo", "--stage 2: scene KitDemo has no stages"},
        {"--stage 2 --continue --data-dir /tmp", "cannot be used with --stage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const StageRun r = Play("bad", c.args + " --frames 2");
        EXPECT_EQ(WEXITSTATUS(r.status), 2) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
}

// --stage plays that stage; the report tells the stage, the ladder's length, whether it was
// won and its time, and a lost stage ends the run with --stop-on-game-over.
TEST(StageChoice, TheNamedStageIsPlayedAndTheReportTellsIt) {
    const StageRun r = Play("lost", "--stage 4 --seconds 300 --stop-on-game-over");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.report["stage"], 4);
    EXPECT_EQ(r.report["stages"], 10);
    EXPECT_EQ(r.report["stage won"], false);
    EXPECT_EQ(r.report["game over"], true);
    const double over = r.report["game over time (s)"];
    EXPECT_NEAR(r.report["game time (s)"].get<double>(), over, 0.02);
    EXPECT_NEAR(r.report["stage time (s)"].get<double>(), over, 0.05);
}

// A stage won ends a run with --stop-on-game-over, and its event says which, when and with how
// many stars; without the option the run goes on: the autopilot taps the card's Next.
TEST(StageChoice, AWonStageEndsTheRunAndIsLogged) {
    const std::string oneWave = " --bot good --set 'StageDirector.stages=[{\"waves\": 1}, {\"waves\": 1}]'";
    const StageRun won = Play("won", "--seconds 300 --stop-on-game-over" + oneWave);
    ASSERT_EQ(won.status, 0) << won.out;
    EXPECT_EQ(won.report["stage won"], true);
    EXPECT_EQ(won.report["game over"], false);
    json event;
    for (const json& e : won.events)
        if (e["event"] == "stage_won") event = e;
    ASSERT_FALSE(event.is_null());
    EXPECT_EQ(event["stage"], 1);
    EXPECT_GE(event["stars"].get<int>(), 1);
    EXPECT_NEAR(won.report["game time (s)"].get<double>(), event["time"].get<double>(), 0.1);
    EXPECT_NEAR(won.report["stage time (s)"].get<double>(), event["time"].get<double>(), 0.01);

    const StageRun on = Play("on", "--seconds " + std::to_string(event["time"].get<double>() + 20) + oneWave);
    ASSERT_EQ(on.status, 0) << on.out;
    EXPECT_GT(on.report["game time (s)"].get<double>(), event["time"].get<double>() + 19);
    EXPECT_EQ(on.report["stage"], 2);
    EXPECT_EQ(on.report["stage won"], false);
}

}  // namespace
