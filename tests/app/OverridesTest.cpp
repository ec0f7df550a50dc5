/*
 * Runs the app headless on Level1 with --set overrides and checks both sides of that option. Bad
 * overrides must end the process with exit code 2 and a message that says what was wrong, checked
 * in the printed output. Good ones must show their effect in the JSON report and dump that the run
 * writes, which are parsed once it has ended. Each run is a process of its own, so the cases share
 * no state.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

TEST(Overrides, AnUnknownNameOrABadValueStopsWithCodeTwoNamingIt) {
    // Each pair holds the text given to --set and a fragment that the output must contain.
    const std::pair<const char*, const char*> cases[] = {
        {"Spawnr.WaveStartDelay=30", "unknown component 'Spawnr'"},
        {"Spawner.WaveDelay=30", "Spawner has no field 'WaveDelay'"},
        {"Spawner.WaveStartDelay=soon", "field 'WaveStartDelay': expected a number, got a string"},
        {"Spawner.beginMobSpawnCount=2.5", "field 'beginMobSpawnCount': expected an integer"},
        {"GameManager.itemPrices=[5,\"ten\"]", "field 'itemPrices[1]': expected an integer"},
        {"GameManager.chestsParent=TreeSpots", "refers to an object, which --set cannot change"},
        {"GameManager.chest=NoSuchTemplate", "NoSuchTemplate"},
        {"Nowhere/At/All:Spawner.WaveStartDelay=30", "no object at 'Nowhere/At/All'"},
        {"Player:Spawner.WaveStartDelay=30", "'Player' carries no Spawner"},
        {"Spawner.WaveStartDelay.x=1", "Spawner.WaveStartDelay is not a record"},
        {"Enemy.Canvas=null", "refers to an object"},
        {"Spawner.WaveStartDelai=30", "Spawner has no field 'WaveStartDelai' (did you mean WaveStartDelay?)"},
        // Neither taken for the text "[1e400]" nor for a price that pays the buyer.
        {"GameManager.itemPrices=[1e400]", "not valid JSON: number out of range: 1e400"},
        {"GameManager.itemPrices=[5,-10]", "field 'itemPrices[1]': -10 is out of range (0 to 2147483647)"},
    };
    for (auto [set, says] : cases) {
        int status = 0;
        const std::string out = RunApp("--headless --quiet --scene Level1 --frames 1 --set '" + std::string(set) + "'", status);
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED comes first; a run
        // killed by a signal fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << set << ": " << out;
        EXPECT_NE(out.find(says), std::string::npos) << set << ": " << out;
        EXPECT_NE(out.find(set), std::string::npos) << "the message names the override: " << out;
    }
    // A huge override is named, not echoed.
    int status = 0;
    const std::string huge = "Spawner.WaveStartDelay=" + std::string(120000, '9');
    std::string out = RunApp("--headless --quiet --scene Level1 --frames 1 --set " + huge, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out.substr(0, 300);
    EXPECT_LT(out.size(), 300u) << out.substr(0, 300);
    // "Spawner.WaveStartDelay=" is 23 characters, and the 120000 nines bring it to 120023.
    EXPECT_NE(out.find("(120023 characters)"), std::string::npos) << out;

    // A component that no object of the scene carries would change nothing.
    out = RunApp("--headless --quiet --scene Level1 --frames 1 --set Enemy._speed=3", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << out;
    EXPECT_NE(out.find("no object of scene Level1 carries Enemy"), std::string::npos) << out;
}

TEST(Overrides, ValuesReachTheSceneBeforeItStarts) {
    const std::string dump = TempPath("override_dump.json").string();
    const std::string report = TempPath("override_report.json").string();
    int status = 0;
    // The first wave at 5 s instead of the level's own delay; prices as a list; one object by path.
    const std::string out = RunApp("--headless --quiet --scene Level1 --seconds 6 --dump " + dump + " --report " + report +
                                       " --set Spawner.WaveStartDelay=5 --set 'GameManager.itemPrices=[1,2,3,4]'"
                                       " --set Wheat/Plant0:Wheat._growTimer=4",
                                   status);
    // A failed run must stop the test here, as parsing a missing or empty file below would throw.
    ASSERT_EQ(status, 0) << out;
    std::ifstream r(report);
    // Six seconds take in the wave set for 5 s and no second one.
    EXPECT_EQ(nlohmann::json::parse(r)["wave"], 1);
    std::ifstream d(dump);
    const auto j = nlohmann::json::parse(d);
    // Gives a copy of the fields of the first matching component, or null when the path or type is
    // not found; indexing that null by name yields null again, so the comparison fails instead of
    // throwing.
    auto fields = [&](const std::string& path, const std::string& type) {
        for (const auto& o : j["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return c["fields"];
        return nlohmann::json();
    };
    EXPECT_EQ(fields("Managers/Game", "GameManager")["itemPrices"], nlohmann::json({1, 2, 3, 4}));
    EXPECT_EQ(fields("Wheat/Plant0", "Wheat")["_growTimer"], 4);
    // Plant1 keeps 9 while Plant0, named by its path, has 4.
    EXPECT_EQ(fields("Wheat/Plant1", "Wheat")["_growTimer"], 9) << "the path form changes one object";
}

}  // namespace
