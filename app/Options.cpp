/*
 * Turns the command line into an Options value, driven by one table that pairs an option's name
 * with its usage text and a function that reads its values. ParseOptions looks a word up with Find
 * and runs the row's function, which takes further words from the same Reader, so the reader's
 * position is the state they share. Conflicts runs once all words are read and therefore does not
 * depend on their order. UsageText prints the same table, so a new option needs a row there and,
 * where it clashes with others, a check in Conflicts.
 */
#include "app/Options.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "app/bot/Skill.h"
#include "platform/base/Numbers.h"

namespace {
// A frame shorter than this is 0 once it is a float: game time would stand still.
constexpr double kMinFrameTime = 1e-6;
}  // namespace

// An explicit frame count wins over seconds. Otherwise a part of a frame counts as a whole one:
// 0.11 s at 1/60 is 6.6 frames and gives 7. Taking off 1e-9 first keeps a rounding error from
// adding a frame, so a quotient of 600.0000000001 still gives 600. For options from ParseOptions
// the result fits a long, because Conflicts has refused larger counts.
long Options::headlessFrames() const {
    if (frames) return *frames;
    return static_cast<long>(std::ceil(seconds.value_or(10.0) / frameTime - 1e-9));
}

namespace {

// Reads an option's values from the command line.
class Reader {
public:
    // Keeps references only: the words and the error string must outlive the reader.
    Reader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

    bool More() const { return i_ < args_.size(); }
    // Does not check for the end, so More must have returned true. The returned reference stays
    // good while later words are taken, because the list itself does not change.
    const std::string& Take() { return args_[i_++]; }
    // The value after option `name`; false, with the error set, when there is none.
    bool Value(const std::string& name, std::string& out) {
        if (i_ >= args_.size()) {
            error_ = name + " needs a value";
            return false;
        }
        out = args_[i_++];
        return true;
    }
    // The next word when it is not an option itself, for an option whose value may be left out.
    const std::string* Free() {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // leading "--" and not for one further inside the word.
        if (i_ >= args_.size() || args_[i_].rfind("--", 0) == 0) return nullptr;
        return &args_[i_++];
    }
    // Returns false so that a reading function can set the error and give up in one return
    // statement.
    bool Fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

private:
    const std::vector<std::string>& args_;
    std::string& error_;
    size_t i_ = 0;
};

using Take = std::function<bool(const std::string& name, Options& o, Reader& in)>;

// One option: the name it is given by, what the usage shows of it (none: not shown on a line of
// its own), what it does (a second line after a newline) and how it reads its values.
struct Option {
    // Null in the row that describes a run without options; Find skips it, so its null take is not
    // called.
    const char* name;
    const char* shown;
    const char* does;
    // Returns false with the reader's error set when a value is missing or refused, which ends the
    // parsing.
    Take take;
};

Take Flag(bool Options::*member) {
    // The assignment yields true, which is also the sign of success.
    return [member](const std::string&, Options& o, Reader&) { return o.*member = true; };
}

// The member is written only when there is a value; if the option is given twice, the later value
// stays.
Take Text(std::string Options::*member) {
    return [member](const std::string& name, Options& o, Reader& in) { return in.Value(name, o.*member); };
}

// A number read as `parse` reads it (numbers::ParseReal, ParseWhole ...), refused with what the
// option takes, then handed to `set`.
template <class T, class Parse, class Set>
Take Number(const char* takes, Parse parse, Set set) {
    // Captures by copy because the function is kept in the table long after Number has returned.
    // Options is touched only once the value has parsed, so a refused value leaves it as it was.
    return [=](const std::string& name, Options& o, Reader& in) {
        std::string v;
        if (!in.Value(name, v)) return false;
        T n{};
        if (auto wrong = parse(v, n); !wrong.empty()) return in.Fail(name + " takes " + takes + ": " + wrong);
        set(o, n);
        return true;
    };
}

// set is a plain function pointer, so the lambdas handed in from the table must capture nothing.
Take Real(double lo, double hi, const char* takes, void (*set)(Options&, double)) {
    return Number<double>(
        takes, [=](const std::string& v, double& n) { return numbers::ParseReal(v, lo, hi, n); }, set);
}

// The limits are also what makes the casts in the table lossless: --stage ends at INT_MAX before
// it becomes an int, --frames at LONG_MAX before it becomes a long.
Take Whole(long long lo, long long hi, const char* takes, void (*set)(Options&, long long)) {
    return Number<long long>(
        takes, [=](const std::string& v, long long& n) { return numbers::ParseWhole(v, lo, hi, n); }, set);
}

bool TakeSet(const std::string& name, Options& o, Reader& in) {
    std::string v;
    if (!in.Value(name, v)) return false;
    // Checks the rough shape only: a dot has to come before the first '='. "Gun.rate=0.5" passes
    // with its dot at 3 and '=' at 8, while "rate=0.5" is refused because its only dot, at 5,
    // belongs to the value. Whether the component and field exist is settled in Overrides.
    if (v.find('=') == std::string::npos || v.find('.') == std::string::npos || v.find('.') > v.find('='))
        return in.Fail("--set takes Component.field=value or path:Component.field=value, not '" + numbers::Shorten(v) +
                       "'");
    // Entries add up in the order given, unlike the options that overwrite one value.
    o.sets.push_back(v);
    return true;
}

bool TakeBot(const std::string&, Options& o, Reader& in) {
    // The default has to be set first, as there may be no word to replace it. A word that names no
    // skill ends the parsing, so the bad name does not reach the caller.
    o.bot = "good";
    // The skill is optional: a following option is not one.
    if (const std::string* skill = in.Free()) {
        o.bot = *skill;
        if (!Skill::Named(o.bot))
            return in.Fail(std::string("--bot takes ") + Skill::Names() + ", not '" + numbers::Shorten(o.bot) + "'");
    }
    return true;
}

// Shared by --width and --height; either one alone marks the size as given while the other side
// keeps its default.
void SetSize(Options& o, int Options::*side, long long n) {
    o.*side = static_cast<int>(n);
    o.sizeGiven = true;
}

// Every option, in the order the usage lists them.
const std::vector<Option>& Table() {
    // Built on the first call and kept until the program ends, so the pointers Find returns stay
    // valid. A row with a null usage text, such as --height or -h, can be given but is not listed.
    static const std::vector<Option> table = {
        {nullptr, "(no options)", "open a window on the stock level's title screen", nullptr},
        {"--headless", "--headless", "run without a window on a fixed time step", Flag(&Options::headless)},
        {"--scene", "--scene NAME", "scene from assets/scenes (default: Start, which loads Level1)",
         Text(&Options::scene)},
        {"--scene-file", "--scene-file FILE", "load any scene file, for example a state dump",
         Text(&Options::sceneFile)},
        {"--seconds", "--seconds S", "headless: stop after S seconds of game time",
         Real(0, DBL_MAX, "a number of seconds >= 0", [](Options& o, double s) { o.seconds = s; })},
        {"--frames", "--frames N", "stop after N frames (headless and --screenshot)",
         Whole(0, LONG_MAX, "a whole number >= 0", [](Options& o, long long n) { o.frames = static_cast<long>(n); })},
        {"--frame-time", "--frame-time S", "length of one headless frame (default 1/60)",
         Real(kMinFrameTime, 1, "seconds in (0, 1]", [](Options& o, double s) { o.frameTime = s; })},
        {"--seed", "--seed N", "seed of the random generator (default 1)",
         Number<uint64_t>(
             "a whole number from 0 to 18446744073709551615",
             [](const std::string& v, uint64_t& n) { return numbers::ParseUnsigned(v, n); },
             [](Options& o, uint64_t n) {
                 // Lets a seed of 1 that was asked for be told from the default, which is also 1.
                 o.seed = n;
                 o.seedGiven = true;
             })},
        {"--input", "--input FILE", "feed a JSON script of timed input events", Text(&Options::inputFile)},
        {"--dump", "--dump FILE", "write the state of every object as JSON at the end", Text(&Options::dumpFile)},
        {"--report", "--report FILE", "write a JSON run report at the end (headless)", Text(&Options::reportFile)},
        {"--data-dir", "--data-dir DIR", "folder for the store and analytics (default: per-user)",
         Text(&Options::dataDir)},
        {"--commit-log", "--commit-log FILE", "record every commit of the store's file in FILE",
         Text(&Options::commitLog)},
        {"--width", "--width W --height H", "screen size in pixels (default 1080 x 1920 headless)",
         Whole(16, 16384, "pixels from 16 to 16384", [](Options& o, long long n) { SetSize(o, &Options::width, n); })},
        {"--height", nullptr, nullptr,
         Whole(16, 16384, "pixels from 16 to 16384", [](Options& o, long long n) { SetSize(o, &Options::height, n); })},
        {"--screenshot", "--screenshot FILE", "render --frames frames and save the last as PNG",
         Text(&Options::screenshotFile)},
        {"--fullscreen", "--fullscreen", "start the window fullscreen", Flag(&Options::fullscreen)},
        {"--mute", "--mute", "start with sound off", Flag(&Options::mute)},
        {"--quiet", "--quiet", "headless: print no summary", Flag(&Options::quiet)},
        {"--profile", "--profile", "print where each frame's time goes, per part, at the end", Flag(&Options::profile)},
        {"--show-fps", "--show-fps", "show the frame-rate counter the first scene carries", Flag(&Options::showFps)},
        {"--bot", "--bot [LEVEL]", "the autopilot plays: newcomer, novice, good (default) or expert", TakeBot},
        {"--bot-stop-at", "--bot-stop-at S", "the autopilot lets go for good at S seconds of game time",
         Real(0, DBL_MAX, "a game time in seconds >= 0", [](Options& o, double s) { o.botStopAt = s; })},
        {"--timeline", "--timeline FILE", "write one CSV row of the level's numbers per game second",
         Text(&Options::timelineFile)},
        {"--events", "--events FILE", "write the run's events as JSON lines", Text(&Options::eventsFile)},
        {"--labels", "--labels FILE", "write every label on the last frame's screen as JSON",
         Text(&Options::labelsFile)},
        {"--set", "--set C.f=V",
         "override field f of every component C at load (repeatable;\nPATH:C.f=V for the one object at PATH)", TakeSet},
        {"--record", "--record FILE", "window: save the input as an --input script", Text(&Options::recordFile)},
        {"--stop-on-game-over", "--stop-on-game-over", "headless: end the run when the stage ends, won or lost",
         Flag(&Options::stopOnGameOver)},
        {"--stage", "--stage N", "play stage N of the ladder (no title screen)",
         Whole(1, INT_MAX, "a stage number from 1", [](Options& o, long long n) { o.stage = static_cast<int>(n); })},
        {"--schema", "--schema", "print every component with its fields as JSON", Flag(&Options::schema)},
        {"--continue", "--continue", "go on with the run kept in the store (paused in a window)",
         Flag(&Options::continueRun)},
        {"--version", "--version", "print the version", Flag(&Options::version)},
        {"--help", "--help", "this text", Flag(&Options::help)},
        {"-h", nullptr, nullptr, Flag(&Options::help)},
    };
    return table;
}

// Matches the whole name exactly, so neither an abbreviation nor "--seed=5" finds a row.
const Option* Find(const std::string& name) {
    for (const Option& option : Table())
        if (option.name && name == option.name) return &option;
    return nullptr;
}

// What the options asked for together that cannot be done; empty when all can.
std::string Conflicts(const Options& o) {
    // Both kinds of run go without a window. They matter below because a store then exists only
    // where --data-dir names a folder, and because there is no player's input to record.
    const bool offscreen = o.headless || !o.screenshotFile.empty();
    if (!o.sceneFile.empty() && !o.scene.empty()) return "--scene and --scene-file cannot be used together";
    // A stage above 0 means --stage was given: its lowest accepted value is 1 and the default is
    // 0.
    if (o.continueRun && o.stage > 0)
        return "--continue goes on with the kept run's own stage and cannot be used with --stage";
    if (o.continueRun && (!o.scene.empty() || !o.sceneFile.empty()))
        return "--continue goes on with the kept run's own level and cannot be used with --scene or --scene-file";
    if (o.continueRun && o.dataDir.empty() && offscreen)
        return "--continue needs --data-dir here: without it this run has no store to find the kept run in";
    if (!o.commitLog.empty() && o.dataDir.empty() && offscreen)
        return "--commit-log needs --data-dir here: without it this run keeps no store file";
    // Checked here so a run never counts frames past what a long holds (and never runs none).
    if (!o.frames && std::ceil(o.seconds.value_or(10.0) / o.frameTime) >= static_cast<double>(LONG_MAX))
        return "--seconds " + numbers::Show(o.seconds.value_or(10.0)) + " at --frame-time " +
               numbers::Show(o.frameTime) + " makes more frames than a run can count; give fewer seconds or --frames";
    // Tests whether the time was given and not its value, so a stop at 0 seconds needs --bot as
    // well.
    if (o.botStopAt && o.bot.empty()) return "--bot-stop-at stops the autopilot and needs --bot";
    if (!o.screenshotFile.empty() && o.headless)
        return "--screenshot renders a picture and cannot be used with --headless";
    if (!o.recordFile.empty() && offscreen)
        return "--record saves the input of a windowed game and cannot be used with --headless or --screenshot";
    return "";
}

}  // namespace

const char* UsageText() {
    // Built once and kept, so the pointer handed out stays valid for the rest of the run.
    static const std::string text = [] {
        std::string out = "usage: basedefence [options]\n";
        for (const Option& option : Table()) {
            if (!option.shown) continue;
            std::string left = option.shown;
            // Pads the left column to 20 characters. Text longer than that is kept whole, as max
            // never lets resize shorten it.
            left.resize(std::max<size_t>(left.size(), 20), ' ');
            std::string does = option.does;
            // Lines up further lines under the first: two spaces, 20 columns and one space make
            // 23. The search goes on after each newline found, so none is indented twice.
            for (size_t n = does.find('\n'); n != std::string::npos; n = does.find('\n', n + 1))
                does.insert(n + 1, std::string(23, ' '));
            out += "  " + left + " " + does + "\n";
        }
        return out;
    }();
    return text.c_str();
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    // Skips the program's own name, which requires argc to be at least 1.
    const std::vector<std::string> args(argv + 1, argv + argc);
    Reader in(args, error);
    while (in.More()) {
        const std::string& name = in.Take();
        const Option* option = Find(name);
        if (!option) {
            error = "unknown option '" + numbers::Shorten(name) + "' (try --help)";
            return std::nullopt;
        }
        // The reader has already set the error when this returns false. On success it stands at
        // the next option, past the values this one took.
        if (!option->take(name, o, in)) return std::nullopt;
    }
    if (std::string why = Conflicts(o); !why.empty()) {
        error = why;
        return std::nullopt;
    }
    return o;
}
