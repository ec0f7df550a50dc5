/*
 * Checks how a headless run ends when a component throws, and what the profile prints. The first
 * test registers a component, writes a scene that carries it and calls Run in its own process,
 * where the log can be captured; the second starts the program and searches its output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Run.h"
#include "platform/base/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Registry.h"
#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

// A global, because the scene creates the component from its type name and the test holds no
// instance to set.
bool g_fail = false;

class FailsEveryFrame : public Component {
public:
    void OnFrame() override {
        if (g_fail) throw std::runtime_error("broken frame");
    }
};

TEST(HeadlessRun, AnErrorThatEscapedAHookEndsTheRunWithOneAfterTheReportIsWritten) {
    ComponentRegistry::Instance().Register<FailsEveryFrame>("TestFailsEveryFrame");
    const std::string scene = TempPath("failing_scene.json").string();
    const std::string report = TempPath("failing_report.json").string();
    std::ofstream(scene) << R"({"objects": [{"path": "Bad", "components": [{"type": "TestFailsEveryFrame"}]}]})";
    for (const bool fail : {true, false}) {
        SCOPED_TRACE(fail ? "failing" : "clean");
        g_fail = fail;
        std::filesystem::remove(report);
        Options o;
        o.headless = true;
        o.quiet = true;
        o.sceneFile = scene;
        o.frames = 5;
        o.reportFile = report;
        logging::Capture log;
        // The leading :: is needed: inside a test body plain Run would find the member of
        // testing::Test.
        EXPECT_EQ(::Run(o), fail ? 1 : 0);
        EXPECT_EQ(log.Contains("OnFrame of TestFailsEveryFrame on 'Bad' failed: broken frame"), fail);
        std::ifstream in(report);
        ASSERT_TRUE(in.good());
        // Five in both passes: a throwing frame does not cut the run short.
        EXPECT_EQ(nlohmann::json::parse(in)["frames"], 5);
    }
    g_fail = false;
}

TEST(HeadlessRun, ProfileNamesThePartsOfAFrameWithMedianAndPercentile) {
    int status = 0;
    const std::string out = RunApp("--headless --quiet --seconds 2 --profile", status);
    EXPECT_EQ(status, 0) << out;
    // 2 seconds at 60 frames a second.
    EXPECT_NE(out.find("profile over 120 frames"), std::string::npos) << out;
    for (const char* part : {"median (us)", "p99 (us)", "share", "input", "physics step", "scene systems", "routines",
                             "tweens", "frame: Player", "late frame: "})
        EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
}

}  // namespace
