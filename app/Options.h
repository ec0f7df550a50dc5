#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks for.
struct Options {
    bool headless = false;
    bool help = false;
    bool schema = false;              // --schema: print every component's fields as JSON
    bool version = false;             // --version: print the version and stop
    bool continueRun = false;         // --continue: resume the run the store keeps, if any
    std::string scene;                // --scene NAME (one of assets/scenes); empty: the first scene
    std::string sceneFile;            // --scene-file FILE (any file, e.g. a dump)
    std::optional<double> seconds;    // --seconds S
    std::optional<long> frames;       // --frames N
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string dumpFile;             // --dump FILE
    std::string dataDir;              // --data-dir DIR
    std::string commitLog;            // --commit-log FILE
    std::string inputFile;            // --input FILE
    std::string screenshotFile;       // --screenshot FILE
    std::string reportFile;           // --report FILE
    int width = 1080;
    int height = 1920;
    bool sizeGiven = false;
    double frameTime = 1.0 / 60.0;    // --frame-time S
    bool fullscreen = false;
    bool mute = false;
    bool quiet = false;
    bool profile = false;             // --profile: where each frame's time goes, printed at the end
    bool showFps = false;             // --show-fps: the frame-rate counter

    // Measuring and tuning (app/bot).
    std::string bot;                  // --bot [LEVEL]: "newcomer", "novice", "good" or "expert"; empty: no bot
    std::optional<double> botStopAt;  // --bot-stop-at S: the bot gives no input from game time S on
    std::string timelineFile;         // --timeline FILE
    std::string eventsFile;           // --events FILE
    std::string labelsFile;           // --labels FILE
    std::string recordFile;           // --record FILE
    std::vector<std::string> sets;    // --set [PATH:]Component.field=value, in order
    bool stopOnGameOver = false;      // --stop-on-game-over
    int stage = 0;                    // --stage N: the stage played first; 0: as the store says

    // Frames of a headless run: --frames, or --seconds (default 10) in whole frames.
    long headlessFrames() const;
};

// Parses argv; on a bad option or value returns nullopt and sets `error` to one line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
