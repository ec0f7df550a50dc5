#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    std::string dump, report;
};

Outcome Play(const std::string& tag, int seed) {
    const std::string dump = TempPath(tag + "_dump.json").string();
    const std::string report = TempPath(tag + "_report.json").string();
    int status = 0;
    const std::string out =
        RunApp("--headless --quiet --width 540 --height 960 --seconds 8 --frame-time 0.02 --seed " + std::to_string(seed) +
                   " --input " + BD_TEST_SCENARIOS + "/chop_tree.json --dump " + dump + " --report " + report,
               status);
    EXPECT_EQ(status, 0) << out;
    return {Bytes(dump), Bytes(report)};
}

// The same seed, inputs and frame time give the same bytes, run after run (the sanitizer build
// runs this too); another seed gives another run, so the sameness is not that of an empty one.
TEST(Determinism, TheSameSeedInputsAndFrameTimeGiveByteIdenticalDumpsAndReports) {
    const Outcome a = Play("first", 7);
    const Outcome b = Play("second", 7);
    ASSERT_GT(a.dump.size(), 1000u);
    EXPECT_TRUE(a.dump == b.dump) << "dumps differ";
    EXPECT_EQ(a.report, b.report);
    const Outcome other = Play("other", 8);
    EXPECT_FALSE(other.dump == a.dump);
}

}  // namespace
