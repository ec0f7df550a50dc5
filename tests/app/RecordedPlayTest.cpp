#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// A window gets real X input: a drag on the stick and a held key, at whatever moments the
// machine manages. The game closes on SIGTERM as on a closed window. It plays on a display of its
// own: a window another test opens on a shared one takes the focus, and the game pauses.
TEST(RecordedPlay, AWindowedGameReplaysHeadlessToTheSameState) {
    const bool ownDisplay = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    const char* display = std::getenv("DISPLAY");
    if (!ownDisplay && (!display || !*display)) GTEST_SKIP() << "no display";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) FAIL() << "xdotool is missing (scripts/install-deps)";

    const std::string record = TempPath("recorded.json").string();
    const std::string windowDump = TempPath("recorded_window_dump.json").string();
    const std::string replayDump = TempPath("recorded_replay_dump.json").string();
    const std::string data = TempPath("recorded_data").string();
    const std::string log = TempPath("recorded_play.log").string();
    // Under the leak checker the window's graphics and sound drivers, unloaded at exit, leave
    // allocations no frame can name any more; they are not the game's, so the window's own
    // process is not leak-checked (the headless replay below still is).
    const std::string script =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + std::string(BD_APP_BINARY) + " --scene Level1 --seed 4 --mute --record " + record + " --dump " + windowDump +
        " --data-dir " + data + " 2>" + log +
        " & P=$!\n"
        "W=$(timeout 60 xdotool search --sync --pid $P --name 'Base Defence' | head -1)\n"
        "[ -n \"$W\" ] || { kill $P; echo no window; exit 1; }\n"
        // Input counts once the first frame has run.
        "for i in $(seq 600); do grep -q 'recording input' " + log + " && break; sleep 0.1; done\n"
        "grep -q 'recording input' " + log + " || { kill $P; cat " + log + "; exit 1; }\n"
        "sleep 0.3\n"
        "xdotool mousemove --window $W 270 600 mousedown 1\n"
        "sleep 0.3; xdotool mousemove --window $W 200 500\n"
        "sleep 1.2; xdotool mousemove --window $W 330 640\n"
        "sleep 0.8; xdotool mouseup 1\n"
        "xdotool keydown --window $W d; sleep 0.6; xdotool keyup --window $W d\n"
        "sleep 1; kill -TERM $P; wait $P\n";
    const std::string scriptFile = TempPath("recorded_play.sh").string();
    std::ofstream(scriptFile) << script;
    int status = 0;
    const std::string out =
        RunCommand(std::string(ownDisplay ? "xvfb-run -a -s '-screen 0 1280x720x24' " : "") + "bash " + scriptFile, status);
    ASSERT_EQ(status, 0) << out;

    const nlohmann::json window = ReadJson(windowDump);
    const nlohmann::json recorded = ReadJson(record);
    int presses = 0, keys = 0;
    for (const auto& e : recorded) {
        presses += e.value("mouse", "") == "down";
        keys += e.contains("key");
    }
    EXPECT_EQ(presses, 1) << recorded.dump();
    EXPECT_EQ(keys, 2) << recorded.dump();

    const long frames = window["frame"].get<long>();
    ASSERT_GT(frames, 60);
    status = 0;
    const std::string replay = RunApp("--headless --quiet --scene Level1 --seed 4 --width 540 --height 960 --frames " +
                                          std::to_string(frames) + " --input " + record + " --dump " + replayDump,
                                      status);
    ASSERT_EQ(status, 0) << replay;
    const nlohmann::json headless = ReadJson(replayDump);
    EXPECT_EQ(headless["time"], window["time"]);
    ASSERT_EQ(headless["objects"].size(), window["objects"].size());
    for (size_t i = 0; i < window["objects"].size(); ++i) {
        ASSERT_EQ(headless["objects"][i], window["objects"][i]) << "first difference at " << window["objects"][i]["path"];
    }
    // The character did walk: the drag and the key reached the game.
    for (const auto& o : window["objects"]) {
        if (o["path"] == "Player") {
            EXPECT_NE(o["position"], nlohmann::json({0, 0, -0.5})) << o["position"];
        }
    }
}

}  // namespace
