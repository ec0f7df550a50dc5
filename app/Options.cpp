#include "app/Options.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "app/bot/Skill.h"
#include "platform/base/Numbers.h"

namespace {
// A frame shorter than this is 0 once it is a float: game time would stand still.
constexpr double kMinFrameTime = 1e-6;
}  // namespace

long Options::headlessFrames() const {
    if (frames) return *frames;
    return static_cast<long>(std::ceil(seconds.value_or(10.0) / frameTime - 1e-9));
}

const char* UsageText() {
    return "usage: basedefence [options]\n"
           "  (no options)         open a window on the stock level's title screen\n"
           "  --headless           run without a window on a fixed time step\n"
           "  --scene NAME         scene from assets/scenes (default: Start, which loads Level1)\n"
           "  --scene-file FILE    load any scene file, for example a state dump\n"
           "  --seconds S          headless: stop after S seconds of game time\n"
           "  --frames N           stop after N frames (headless and --screenshot)\n"
           "  --frame-time S       length of one headless frame (default 1/60)\n"
           "  --seed N             seed of the random generator (default 1)\n"
           "  --input FILE         feed a JSON script of timed input events\n"
           "  --dump FILE          write the state of every object as JSON at the end\n"
           "  --report FILE        write a JSON run report at the end (headless)\n"
           "  --data-dir DIR       folder for the store and analytics (default: per-user)\n"
           "  --commit-log FILE    record every commit of the store's file in FILE\n"
           "  --width W --height H screen size in pixels (default 1080 x 1920 headless)\n"
           "  --screenshot FILE    render --frames frames and save the last as PNG\n"
           "  --fullscreen         start the window fullscreen\n"
           "  --mute               start with sound off\n"
           "  --quiet              headless: print no summary\n"
           "  --profile            print where each frame's time goes, per part, at the end\n"
           "  --show-fps           show the frame-rate counter the first scene carries\n"
           "  --bot [LEVEL]        the autopilot plays: newcomer, novice, good (default) or expert\n"
           "  --bot-stop-at S      the autopilot lets go for good at S seconds of game time\n"
           "  --timeline FILE      write one CSV row of the level's numbers per game second\n"
           "  --events FILE        write the run's events as JSON lines\n"
           "  --labels FILE        write every label on the last frame's screen as JSON\n"
           "  --set C.f=V          override field f of every component C at load (repeatable;\n"
           "                       PATH:C.f=V for the one object at PATH)\n"
           "  --record FILE        window: save the input as an --input script\n"
           "  --stop-on-game-over  headless: end the run when the stage ends, won or lost\n"
           "  --stage N            play stage N of the ladder (no title screen)\n"
           "  --schema             print every component with its fields as JSON\n"
           "  --continue           go on with the run kept in the store (paused in a window)\n"
           "  --version            print the version\n"
           "  --help               this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--schema") o.schema = true;
        else if (a == "--version") o.version = true;
        else if (a == "--continue") o.continueRun = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--mute") o.mute = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--profile") o.profile = true;
        else if (a == "--show-fps") o.showFps = true;
        else if (a == "--scene") { if (!value(o.scene)) return std::nullopt; }
        else if (a == "--scene-file") { if (!value(o.sceneFile)) return std::nullopt; }
        else if (a == "--dump") { if (!value(o.dumpFile)) return std::nullopt; }
        else if (a == "--report") { if (!value(o.reportFile)) return std::nullopt; }
        else if (a == "--data-dir") { if (!value(o.dataDir)) return std::nullopt; }
        else if (a == "--commit-log") { if (!value(o.commitLog)) return std::nullopt; }
        else if (a == "--input") { if (!value(o.inputFile)) return std::nullopt; }
        else if (a == "--screenshot") { if (!value(o.screenshotFile)) return std::nullopt; }
        else if (a == "--timeline") { if (!value(o.timelineFile)) return std::nullopt; }
        else if (a == "--events") { if (!value(o.eventsFile)) return std::nullopt; }
        else if (a == "--labels") { if (!value(o.labelsFile)) return std::nullopt; }
        else if (a == "--record") { if (!value(o.recordFile)) return std::nullopt; }
        else if (a == "--stop-on-game-over") o.stopOnGameOver = true;
        else if (a == "--set") {
            if (!value(v)) return std::nullopt;
            if (v.find('=') == std::string::npos || v.find('.') == std::string::npos || v.find('.') > v.find('=')) {
                error = "--set takes Component.field=value or path:Component.field=value, not '" + numbers::Shorten(v) + "'";
                return std::nullopt;
            }
            o.sets.push_back(v);
        } else if (a == "--bot") {
            o.bot = "good";
            // The skill is optional: a following option is not one.
            if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                o.bot = args[++i];
                if (!Skill::Named(o.bot)) {
                    error = std::string("--bot takes ") + Skill::Names() + ", not '" + numbers::Shorten(o.bot) + "'";
                    return std::nullopt;
                }
            }
        }
        else if (a == "--bot-stop-at") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (auto wrong = numbers::ParseReal(v, 0, DBL_MAX, s); !wrong.empty()) { error = "--bot-stop-at takes a game time in seconds >= 0: " + wrong; return std::nullopt; }
            o.botStopAt = s;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (auto wrong = numbers::ParseReal(v, 0, DBL_MAX, s); !wrong.empty()) { error = "--seconds takes a number of seconds >= 0: " + wrong; return std::nullopt; }
            o.seconds = s;
        } else if (a == "--stage") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (auto wrong = numbers::ParseWhole(v, 1, INT_MAX, n); !wrong.empty()) { error = "--stage takes a stage number from 1: " + wrong; return std::nullopt; }
            o.stage = static_cast<int>(n);
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (auto wrong = numbers::ParseWhole(v, 0, LONG_MAX, n); !wrong.empty()) { error = "--frames takes a whole number >= 0: " + wrong; return std::nullopt; }
            o.frames = static_cast<long>(n);
        } else if (a == "--frame-time") {
            double s = 0;
            if (!value(v)) return std::nullopt;
            if (auto wrong = numbers::ParseReal(v, kMinFrameTime, 1, s); !wrong.empty()) { error = "--frame-time takes seconds in (0, 1]: " + wrong; return std::nullopt; }
            o.frameTime = s;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (auto wrong = numbers::ParseUnsigned(v, o.seed); !wrong.empty()) { error = "--seed takes a whole number from 0 to 18446744073709551615: " + wrong; return std::nullopt; }
            o.seedGiven = true;
        } else if (a == "--width" || a == "--height") {
            long long n = 0;
            if (!value(v)) return std::nullopt;
            if (auto wrong = numbers::ParseWhole(v, 16, 16384, n); !wrong.empty()) { error = a + " takes pixels from 16 to 16384: " + wrong; return std::nullopt; }
            (a == "--width" ? o.width : o.height) = static_cast<int>(n);
            o.sizeGiven = true;
        } else {
            error = "unknown option '" + numbers::Shorten(a) + "' (try --help)";
            return std::nullopt;
        }
    }
    if (!o.sceneFile.empty() && !o.scene.empty()) {
        error = "--scene and --scene-file cannot be used together";
        return std::nullopt;
    }
    if (o.continueRun && o.stage > 0) {
        error = "--continue goes on with the kept run's own stage and cannot be used with --stage";
        return std::nullopt;
    }
    if (o.continueRun && (!o.scene.empty() || !o.sceneFile.empty())) {
        error = "--continue goes on with the kept run's own level and cannot be used with --scene or --scene-file";
        return std::nullopt;
    }
    if (o.continueRun && o.dataDir.empty() && (o.headless || !o.screenshotFile.empty())) {
        error = "--continue needs --data-dir here: without it this run has no store to find the kept run in";
        return std::nullopt;
    }
    if (!o.commitLog.empty() && o.dataDir.empty() && (o.headless || !o.screenshotFile.empty())) {
        error = "--commit-log needs --data-dir here: without it this run keeps no store file";
        return std::nullopt;
    }
    // Checked here so a run never counts frames past what a long holds (and never runs none).
    if (!o.frames && std::ceil(o.seconds.value_or(10.0) / o.frameTime) >= static_cast<double>(LONG_MAX)) {
        error = "--seconds " + numbers::Show(o.seconds.value_or(10.0)) + " at --frame-time " + numbers::Show(o.frameTime) +
                " makes more frames than a run can count; give fewer seconds or --frames";
        return std::nullopt;
    }
    if (o.botStopAt && o.bot.empty()) {
        error = "--bot-stop-at stops the autopilot and needs --bot";
        return std::nullopt;
    }
    if (!o.screenshotFile.empty() && o.headless) {
        error = "--screenshot renders a picture and cannot be used with --headless";
        return std::nullopt;
    }
    if (!o.recordFile.empty() && (o.headless || !o.screenshotFile.empty())) {
        error = "--record saves the input of a windowed game and cannot be used with --headless or --screenshot";
        return std::nullopt;
    }
    return o;
}
