/*
 * Writes analytics reports to a log file and reads them back as JSON, one object per line. Each
 * test gets its own temporary folder, removed afterwards. One test covers the content, flushing
 * and appending across two openings of the same file, the other a path that cannot be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/services/Analytics.h"

namespace fs = std::filesystem;

namespace {

class AnalyticsLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "bd-analytics-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the string must be writable and holds the real
        // folder name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<nlohmann::json> Lines(const fs::path& p) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(p);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    fs::path dir;
};

TEST_F(AnalyticsLogTest, AppendsOneJsonLinePerReportAcrossRuns) {
    // The folder "new" does not exist yet, so opening the log has to create it.
    const fs::path file = dir / "new" / "analytics.jsonl";
    {
        auto log = OpenAnalyticsLog(file.string());
        log->GameStarted();
        log->GameEnded(42);
        // Flushed per line: readable while the log is still open.
        EXPECT_EQ(Lines(file).size(), 2u);
    }
    // A second opening must add to the two lines already there, giving three.
    OpenAnalyticsLog(file.string())->GameEnded(0);

    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "game_start");
    EXPECT_FALSE(lines[0].contains("score"));
    EXPECT_EQ(lines[1]["event"], "game_end");
    EXPECT_EQ(lines[1]["score"], 42);
    EXPECT_EQ(lines[2]["score"], 0);
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l["time"].get<std::string>(), iso)) << l.dump();
}

TEST_F(AnalyticsLogTest, UnwritableFileWarnsOnceAndDropsReports) {
    logging::Capture log;
    auto analytics = OpenAnalyticsLog(dir.string());  // a folder, not a file
    analytics->GameStarted();
    analytics->GameEnded(7);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, logging::Level::Warning);
    EXPECT_TRUE(log.Contains("dropped"));
}

}  // namespace
