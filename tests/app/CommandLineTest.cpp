/*
 * Checks the command line, input scripts and whole runs of the program, from two sides. The first
 * tests call ParseOptions and InputScript in this process and look at the values or the error
 * text; the later ones start the built program through RunApp or RunCommand and judge its wait
 * status, its output and the files it leaves. Apart from the no-display message, error messages
 * are matched by a fragment, so the wording around it is free to change. Several tests rely on
 * devices such as /dev/full.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "app/Options.h"
#include "tests/support/RunApp.h"
#include "tests/support/TempPath.h"

namespace {

// Puts a program name at index 0, as main's argv has it, so the options start at 1. The strings
// are borrowed: the const_cast only fits the parameter type, and ParseOptions must not write
// through it.
std::optional<Options> Parse(std::initializer_list<const char*> args, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("basedefence")};
    for (const char* a : args) argv.push_back(const_cast<char*>(a));
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(CommandLine, BadOptionsAndValuesSayWhatIsWrong) {
    // Named, because the cases keep only their c_str() pointers; a temporary string would be gone
    // when the loop parses them.
    const std::string longOption(5000, '-'), longLevel(5000, 'x');
    // Has to stay an aggregate. An initializer_list does not own its array; brace-initialised as a
    // member in `cases`, the array lives as long as `cases`, while one passed through a
    // constructor would die with the declaration.
    struct Case {
        std::initializer_list<const char*> args;
        const char* says;
    };
    // Numbers lie around the limits. 1e308 still fits a double, so it passes as a number and fails
    // as a frame count, while 1e400 does not fit at all; 1e14 seconds at 1e-6 each ask for 1e20
    // frames, above the 9.2e18 of a 64-bit long; 18446744073709551616 is 2^64, one more than the
    // largest seed. For the 5000-character values the message gives the length instead of the
    // whole text.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames takes a whole number"},
        {{"--seconds", "soon"}, "--seconds takes a number"},
        {{"--width", "5"}, "--width takes pixels"},
        {{"--frame-time", "0"}, "--frame-time takes seconds"},
        {{"--seed", "1.5"}, "--seed takes a whole number"},
        {{"--headless", "--screenshot", "x.png"}, "cannot be used with --headless"},
        {{"--headless", "--commit-log", "c.log"}, "--commit-log needs --data-dir"},
        {{"--bot", "genius"}, "--bot takes newcomer, novice, good or expert, not 'genius'"},
        {{"--bot", "--bot-stop-at"}, "--bot-stop-at needs a value"},
        {{"--bot", "--bot-stop-at", "-1"}, "--bot-stop-at takes a game time in seconds >= 0: '-1' is out of range"},
        {{"--bot", "--bot-stop-at", "soon"}, "--bot-stop-at takes a game time in seconds >= 0: 'soon' is not a number"},
        {{"--bot-stop-at", "160"}, "--bot-stop-at stops the autopilot and needs --bot"},
        {{"--set", "WaveStartDelay=30"}, "--set takes Component.field=value"},
        {{"--set", "Spawner.WaveStartDelay"}, "--set takes Component.field=value"},
        {{"--headless", "--record", "r.json"}, "--record saves the input of a windowed game"},
        {{"--continue", "--scene", "Level1"}, "--continue goes on with the kept run's own level"},
        {{"--headless", "--continue"}, "--continue needs --data-dir"},
        // A frame count past what a long holds would be undefined, and a frame that is 0 as a
        // float would stand game time still: both once ran no frames and exited 0.
        {{"--seconds", "1e308"}, "makes more frames than a run can count"},
        {{"--seconds", "1e14", "--frame-time", "1e-6"}, "makes more frames than a run can count"},
        {{"--frame-time", "1e-300"}, "'1e-300' is out of range (1e-06 to 1)"},
        {{"--seconds", "nan"}, "'nan' is not a finite number"},
        {{"--seconds", "1e400"}, "'1e400' is out of range"},
        {{"--frames", "99999999999999999999"}, "'99999999999999999999' is out of range"},
        {{"--width", "1e3"}, "'1e3' is not a whole number"},
        {{"--seed", "18446744073709551616"}, "out of range"},
        {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615: '-1' is out of range"},
        {{longOption.c_str()}, "(5000 characters)"},
        {{"--bot", longLevel.c_str()}, "not 'xxxxxxxxxxxxxxxxxxxxxxxx... (5000 characters)'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error).has_value());
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    auto o = Parse({"--headless", "--frames", "5", "--seed", "42", "--width", "720", "--height", "1280"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(*o->frames, 5);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->width, 720);

    // The skill is optional: a following option is not taken for it.
    o = Parse({"--bot", "--headless", "--set", "Spawner.WaveStartDelay=30", "--set", "A/B:Spawner.x=1"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->bot, "good");
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->sets, (std::vector<std::string>{"Spawner.WaveStartDelay=30", "A/B:Spawner.x=1"}));
    EXPECT_FALSE(o->botStopAt.has_value());
    o = Parse({"--bot", "expert"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->bot, "expert");
    // The stop time comes before --bot here, so whether it has a --bot can only be judged once all
    // options are read.
    o = Parse({"--bot-stop-at", "160.5", "--bot", "newcomer"}, error);
    ASSERT_TRUE(o.has_value()) << error;
    EXPECT_EQ(o->bot, "newcomer");
    EXPECT_EQ(*o->botStopAt, 160.5);
}

// Each event goes through EntryJson to text and through Parse and Feed back to an InputEvent, with
// a script and an Input of its own so that the queue holds nothing else.
TEST(CommandLine, ARecordedEventReadsBackAsTheSameEvent) {
    using K = InputEvent::Kind;
    // 1/3 has no finite decimal form, so it comes back equal only if enough digits are written.
    const InputEvent events[] = {
        {K::MouseDown, {270.25f, 480.5f}}, {K::MouseMove, {1.0f / 3.0f, 959}}, {K::MouseUp, {0, 0}},
        {K::TouchBegan, {10, 20}, 7},      {K::TouchMoved, {11, 21}, 7},       {K::TouchStationary, {11, 21}, 7},
        {K::TouchEnded, {12, 22}, 7},      {K::TouchCanceled, {1, 2}, 3},      {K::KeyDown, {0, 0}, 0, "left"},
        {K::KeyUp, {0, 0}, 0, "w"},
    };
    const double time = 4.0666668778906265;
    for (const InputEvent& e : events) {
        InputScript s = InputScript::Parse("[" + InputScript::EntryJson(e, time) + "]", "recorded");
        Input in;
        // A microsecond early nothing may come; at exactly `time` the event must. A written time
        // that read back even slightly later would leave the queue empty at the second Feed.
        s.Feed(in, time - 1e-6);
        EXPECT_TRUE(in.queued().empty()) << "fed before its time";
        s.Feed(in, time);
        ASSERT_EQ(in.queued().size(), 1u);
        const InputEvent& back = in.queued()[0];
        EXPECT_EQ(back.kind, e.kind);
        EXPECT_EQ(back.position, e.position);  // exactly: a replay must reach the same state
        EXPECT_EQ(back.fingerId, e.fingerId);
        EXPECT_EQ(back.key, e.key);
    }
}

TEST(CommandLine, InputScriptErrorsNameTheEvent) {
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "expected an array"},
        {R"([{"mouse": "down", "x": 1, "y": 2}])", "event 0: needs a \"time\""},
        {R"([{"time": 1, "mouse": "down", "x": 1, "y": 2}, {"time": 0.5, "mouse": "up", "x": 1, "y": 2}])", "event 1: events must come in time order"},
        {R"([{"time": 0, "touch": "began", "x": 1, "y": 2}])", "integer \"id\""},
        {R"([{"time": 0, "mouse": "click", "x": 1, "y": 2}])", "not \"click\""},
        {R"([{"time": 0, "key": "w"}])", "\"down\": true or false"},
        {R"([{"time": 0, "key": "Wx", "down": true}])", "event 0: no key is named \"Wx\""},
        {R"([{"time": 0, "key": "\u0001", "down": true}])", "event 0: no key is named"},
        {R"([{"time": 0, "gamepad": "a"}])", "event 0: needs one of \"mouse\", \"touch\" or \"key\""},
        {R"([{"time": 0, "mouse": "down", "key": "w", "x": 1, "y": 2}])", "event 0: has more than one of"},
        {R"([{"time": 0, "mouse": "down", "x": 1, "y": 2, "z": 3}])", "event 0: unknown field \"z\""},
        {R"([{"time": 0, "key": "w", "down": true, "x": 3}])", "event 0: unknown field \"x\""},
        {R"([{"time": 0, "mouse": "down", "x": 1e300, "y": 2}])", "event 0: \"x\": 1e+300 is out of range"},
        {R"([{"time": 0, "touch": "began", "id": 1, "x": 1, "y": -2e6}])", "event 0: \"y\": -2e+06 is out of range"},
        {R"([{"time": 0, "touch": "began", "id": 3e9, "x": 1, "y": 2}])", "3e+09 is out of range"},
        {R"([{"time": 2, "key": "w", "down": true}, {"time": 1, "key": "w", "down": false}])",
         "event 1: events must come in time order (time 1 comes after 2)"},
        {"[{\"time\": 0,\n \"mouse\": \"down\", \"x\": 1e999, \"y\": 2}]", "script.json:2:"},
    };
    for (auto [text, says] : cases) {
        try {
            InputScript::Parse(text, "script.json");
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
    }
}

// All four events have time 0, which the order rule allows, as it refuses only a time smaller than
// the one before. One Feed therefore queues them together for the same BeginFrame.
TEST(CommandLine, ScriptKeyNamesAreMatchedWithoutRegardToCase) {
    InputScript s = InputScript::Parse(R"([{"time": 0, "key": "W", "down": true}, {"time": 0, "key": "Left", "down": true},
        {"time": 0, "key": "SPACE", "down": true}, {"time": 0, "key": "F11", "down": true}])", "s");
    Input in;
    s.Feed(in, 0);
    in.BeginFrame();
    for (const char* key : {"w", "left", "space", "f11"}) EXPECT_TRUE(in.key(key)) << key;
}

// Plays four frames at 0.05, 0.1, 0.3 and 0.5 s against events at 0.1 and 0.5. Feed comes before
// BeginFrame each time, so an event due by then counts in that same frame.
TEST(CommandLine, ScriptEventsArriveOnTheFrameOfTheirTime) {
    InputScript s = InputScript::Parse(
        R"([{"time": 0.1, "mouse": "down", "x": 3, "y": 4}, {"time": 0.5, "mouse": "up", "x": 3, "y": 4}])", "s");
    Input in;
    s.Feed(in, 0.05);
    in.BeginFrame();
    EXPECT_FALSE(in.mouseHeld());
    s.Feed(in, 0.1);
    in.BeginFrame();
    EXPECT_TRUE(in.mouseDown());
    s.Feed(in, 0.3);
    in.BeginFrame();
    EXPECT_TRUE(in.mouseHeld());  // held until its up event
    s.Feed(in, 0.5);
    in.BeginFrame();
    EXPECT_TRUE(in.mouseUp());
    EXPECT_TRUE(s.finished());
}

TEST(CommandLine, TheProgramExitsNonZeroWithOneLineOnBadInput) {
    int status = 0;
    std::string out = RunApp("--headless --nope", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("unknown option '--nope'"), std::string::npos) << out;
    out = RunApp("--headless --scene ../../etc/passwd", status);
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find("not a plain name"), std::string::npos) << out;
    out = RunApp("--headless --seconds 1e308", status);
    // The status is the raw wait status, so WEXITSTATUS takes the exit code out. ParseOptions
    // refuses this value, which gives 2; the scene below that fails to load gives 1.
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    // A device read as a scene stops at the size bound instead of filling the memory.
    out = RunApp("--headless --scene-file /dev/zero", status);
    EXPECT_EQ(WEXITSTATUS(status), 1) << out;
    EXPECT_NE(out.find("/dev/zero: larger than 64 MB"), std::string::npos) << out;
}

TEST(CommandLine, AHeadlessRunPrintsASummaryAndWritesADump) {
    const std::string dump = TempPath("run_dump.json").string();
    int status = 0;
    const std::string out = RunApp("--headless --frames 30 --quiet --dump " + dump +
                                       " --data-dir " + TempPath("data").string(),
                                   status);
    ASSERT_EQ(status, 0) << out;
    std::ifstream in(dump);
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["frame"], 30);
    EXPECT_FALSE(j["objects"].empty());
}

// A file the run was asked to write and could not write whole is a failure, named with its
// reason: on a full disk the stream fails only when it is flushed at its close.
TEST(CommandLine, EveryFileARunWritesIsCheckedToItsClose) {
    const std::string data = TempPath("writes_data").string();
    // Nothing fails on a full device until something is written, so the event log gets a scenario
    // to play. Its --seconds follows the --seconds 1 given to every case, so repeating an option
    // must stay allowed. BD_TEST_SCENARIOS must be a string literal, as it is joined with its
    // neighbours.
    const std::string loop = " --width 540 --height 960 --seconds 20 --input " BD_TEST_SCENARIOS "/economy_loop.json";
    // /dev/full opens like a file and fails each write with "No space left on device"; a path in a
    // missing folder fails at the open.
    struct Case {
        // Pasted into a shell command, so it can hold a redirection as well as options.
        std::string args;
        std::string says;
    } cases[] = {
        {"--report /dev/full", "cannot write /dev/full: No space left on device"},
        {"--dump /dev/full", "cannot write /dev/full: No space left on device"},
        {"--timeline /dev/full", "cannot write /dev/full: No space left on device"},
        {"--events /dev/full" + loop, "cannot write /dev/full: No space left on device"},
        {"--data-dir " + data + " --commit-log /dev/full", "cannot write the commit log /dev/full: No space left on device"},
        {"--report /no/such/folder/r.json", "cannot write /no/such/folder/r.json: No such file or directory"},
        {"--timeline /no/such/folder/t.csv", "cannot write /no/such/folder/t.csv: No such file or directory"},
        {"> /dev/full", "cannot write the standard output: No space left on device"},
    };
    for (const Case& c : cases) {
        int status = 0;
        // Grouped, so the standard output can go elsewhere than the messages.
        const std::string out = RunCommand("{ " + std::string(BD_APP_BINARY) + " --headless --seconds 1 " + c.args + "; }", status);
        // WIFEXITED comes first: a program ended by a signal has no exit code and must not pass
        // for an orderly failure.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.args << ": " << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << c.args << ": " << out;
    }
    std::filesystem::remove_all(data);
}

// The recording's file is opened before the game starts, and checked again when it is written
// as the window closes.
TEST(CommandLine, ARecordingThatCannotBeWrittenIsToldAndFails) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display";
    const std::string data = TempPath("record_data").string();
    int status = 0;
    std::string out = RunApp("--mute --data-dir " + data + " --record /no/such/folder/r.json", status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find("cannot write /no/such/folder/r.json: No such file or directory"), std::string::npos) << out;

    const std::string log = TempPath("record_full.log").string();
    // Starts the program in the background with its messages in the log, looks for "recording
    // input" up to 600 times, 0.1 s apart, and then sends TERM so that the game closes and writes
    // its recording. `wait` fetches the program's exit code, and the shell leaves with that code
    // rather than cat's. detect_leaks=0 goes after any ASAN_OPTIONS already set, with a colon only
    // if there are some.
    out = RunCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" " + std::string(BD_APP_BINARY) +
                         " --mute --data-dir " + data + " --record /dev/full 2>" + log +
                         " & P=$!; for i in $(seq 600); do grep -q 'recording input' " + log +
                         " && break; sleep 0.1; done; kill -TERM $P; wait $P; S=$?; cat " + log + "; exit $S",
                     status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find("cannot write /dev/full: No space left on device"), std::string::npos) << out;
    // The word for a recording that was kept; the "recording input" in the log does not contain
    // it.
    EXPECT_EQ(out.find("recorded"), std::string::npos) << out;
    std::filesystem::remove_all(data);
}

// Without a display the window would play unseen until killed.
TEST(CommandLine, WithoutADisplayTheWindowSaysSoAtOnce) {
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    // timeout ends a program that plays on, with exit code 124, so the test fails instead of
    // hanging. All three variables are removed, as each could otherwise still steer which display
    // or video driver is used.
    const std::string out = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 " +
                                           std::string(BD_APP_BINARY) + " --data-dir " + TempPath("nodisplay").string(),
                                       status);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_EQ(out, "basedefence: no display: set DISPLAY or use --headless\n");
}

// The game-end report goes out whenever the program quits, before the first frame too.
TEST(CommandLine, EveryRunEndsWithOneGameEndReport) {
    // Frames to run and game_start reports expected: with no frame the game does not start, yet it
    // still ends with a report.
    for (auto [frames, starts] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{30, 1}}) {
        SCOPED_TRACE(frames);
        const std::filesystem::path dir = TempPath("reports_" + std::to_string(frames));
        std::filesystem::remove_all(dir);
        int status = 0;
        const std::string out =
            RunApp("--headless --quiet --frames " + std::to_string(frames) + " --data-dir " + dir.string(), status);
        ASSERT_EQ(status, 0) << out;
        int started = 0, ended = 0;
        std::ifstream log(dir / "analytics.jsonl");
        for (std::string line; std::getline(log, line);) {
            const auto report = nlohmann::json::parse(line);
            started += report["event"] == "game_start";
            ended += report["event"] == "game_end";
        }
        EXPECT_EQ(started, starts);
        EXPECT_EQ(ended, 1);
        std::filesystem::remove_all(dir);
    }
}

// The program starts in the first scene of the build order, whose loader hands over to the stock
// level before the first frame: the level plays exactly as when it is named with --scene.
TEST(CommandLine, TheDefaultRunStartsInTheFirstSceneAndPlaysTheLevelFromGameTimeZero) {
    // Gives back the dump and the report of one run. It uses EXPECT, as ASSERT returns without a
    // value and so cannot stand in a lambda that returns one.
    const auto run = [](const std::string& name, const std::string& args) {
        const std::filesystem::path dir = TempPath("first_scene_" + name);
        std::filesystem::remove_all(dir);
        int status = 0;
        const std::string out = RunApp("--headless --quiet --width 540 --height 960 " + args + " --dump " +
                                           (dir / "dump.json").string() + " --report " + (dir / "report.json").string() +
                                           " --data-dir " + (dir / "data").string(),
                                       status);
        EXPECT_EQ(status, 0) << out;
        std::ifstream dump(dir / "dump.json"), report(dir / "report.json");
        std::pair<nlohmann::json, nlohmann::json> r{nlohmann::json::parse(dump), nlohmann::json::parse(report)};
        std::filesystem::remove_all(dir);
        return r;
    };
    // Counts the FPSCounter components on active objects only, so a counter that exists but is
    // switched off gives 0.
    const auto counters = [](const nlohmann::json& dump) {
        int n = 0;
        for (const auto& o : dump["objects"])
            for (const auto& c : o["components"]) n += c["type"] == "FPSCounter" && o["active"].get<bool>();
        return n;
    };
    const std::string script = " --input " BD_TEST_SCENARIOS "/economy_loop.json";

    // With no frame run, the report already names the level, so the hand-over took place before
    // the first.
    EXPECT_EQ(run("none", "--frames 0").second["scene"], "Level1");
    const auto first = run("default", "--seconds 4" + script);
    const auto named = run("named", "--scene Level1 --seconds 4" + script);
    // The two runs write to differently named folders, so equality also means that the report
    // holds no path or other detail of the single run.
    EXPECT_EQ(first.second, named.second);
    // Compared as a bool, so a difference does not print two whole dumps.
    EXPECT_TRUE(first.first == named.first);
    EXPECT_EQ(counters(first.first), 0);

    // The counter shows when asked for and comes over into the level with the load.
    const auto shown = run("fps", "--seconds 1 --show-fps");
    EXPECT_EQ(shown.second["scene"], "Level1");
    // Exactly one: the counter is neither lost in the load nor made a second time.
    EXPECT_EQ(counters(shown.first), 1);
    // Named, the first scene runs as any scene: its loader moves on after its first frame.
    EXPECT_EQ(run("start", "--scene Start --frames 1").second["scene"], "Level1");
}

}  // namespace
