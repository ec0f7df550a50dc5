#include "app/Run.h"

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/InputScript.h"
#include "app/OutputFile.h"
#include "app/Overrides.h"
#include "app/RunKeeper.h"
#include "app/StageChoice.h"
#include "app/Summary.h"
#include "app/bot/RunExtras.h"
#include "game/GameRegistration.h"
#include "game/flow/FPSCounter.h"
#include "game/hud/GameSettings.h"
#include "game/hud/TitleScreen.h"
#include "kit/KitRegistration.h"
#include "platform/audio/SdlAudio.h"
#include "platform/audio/SdlVibration.h"
#include "platform/base/Log.h"
#include "platform/base/Profiler.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Schema.h"
#include "platform/render/Camera.h"
#include "platform/services/Analytics.h"
#include "platform/shell/BrowserLoop.h"
#include "platform/shell/RenderSurface.h"
#include "platform/shell/WindowedLoop.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/UiDrawList.h"

namespace {

std::string AssetRoot() {
    // An installed game keeps its assets in share/ beside bin/ (cmake --install, the package);
    // a build runs on the repository's; a copy may sit beside the binary or in the working folder.
    std::error_code ec;
    const std::string bin = ProgramFolder();
    if (!bin.empty() && std::filesystem::is_directory(bin + "/../share/basedefence/assets", ec))
        return std::filesystem::weakly_canonical(bin + "/../share/basedefence/assets", ec).string();
    if (std::filesystem::is_directory(BD_ASSET_DIR, ec)) return BD_ASSET_DIR;
    if (!bin.empty() && std::filesystem::is_directory(bin + "/assets", ec)) return bin + "/assets";
    return "assets";
}

// The program's one line about a fault, cut short however long the names in it.
void Say(const std::string& what) { std::fprintf(stderr, "basedefence: %s\n", logging::Cut(what).c_str()); }

// Writes `j` as the file at `path`; false, with a line saying why, when it is not written whole.
bool WriteJson(const std::string& path, const nlohmann::json& j) {
    const std::string fault = OutputFile::WriteWhole(path, j.dump(1) + "\n");
    if (!fault.empty()) Say(fault);
    return fault.empty();
}

// Every registered component with its fields, for the level's generators and for a person.
int PrintSchema() {
    const std::string text = schema::All().dump(1) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "basedefence: cannot write the schema: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// The labels on the screen at the end, for checking their size and contrast.
nlohmann::json LabelsJson(Engine& engine) {
    nlohmann::json out = {{"width", engine.screen().width}, {"height", engine.screen().height}, {"labels", nlohmann::json::array()}};
    Scene* scene = engine.scene();
    if (!scene) return out;
    auto colour = [](const Color& c) { return nlohmann::json{c.r, c.g, c.b, c.a}; };
    for (const DrawnLabel& l : MeasureLabels(engine, *scene, Camera::Main(*scene)))
        out["labels"].push_back({{"path", l.path}, {"text", l.text}, {"world", l.world},
                                 {"min", {l.min.x, l.min.y}}, {"max", {l.max.x, l.max.y}},
                                 {"capHeight", l.capHeight}, {"color", colour(l.color)}, {"rim", colour(l.rim)},
                                 {"rimWidth", l.rimWidth}, {"covered", l.covered}});
    return out;
}

enum class Mode { Window, Screenshot, Headless };

// Told at once, before the level loads: a window nobody can see would play until killed.
bool DisplayFound() {
#ifndef __EMSCRIPTEN__
    if (const std::string none = NoDisplay(); !none.empty()) {
        Say(none);
        return false;
    }
#endif
    return true;
}

Services MakeServices(const Options& options, Mode mode) {
    Services s;
    // A headless run or a screenshot keeps nothing unless given a folder, so runs stay
    // reproducible and apart.
    const std::string folder = !options.dataDir.empty() ? options.dataDir
                               : mode == Mode::Window   ? UserDataFolder()
                                                        : std::string();
    if (folder.empty()) {
        if (mode == Mode::Window) logging::Warning("no per-user data folder (HOME is not set): progress lives in memory");
        s.store = std::make_unique<MemoryStore>();
    } else {
        s.store = OpenFileStore(folder + "/store.db", options.commitLog);
        s.analytics = OpenAnalyticsLog(folder + "/analytics.jsonl");
    }
    if (mode == Mode::Window) {
        auto audio = std::make_unique<SdlAudio>(AssetRoot());
        audio->SetMuted(options.mute);
        s.audio = std::move(audio);
        s.vibration = std::make_unique<SdlVibration>();
    }
    return s;
}

// Feeds the script (and the bot) and steps one fixed frame, timing it.
void StepFixed(Engine& engine, InputScript& script, RunExtras& extras, double frameTime) {
    extras.BeforeFrame(script, frameTime);
    const auto start = std::chrono::steady_clock::now();
    engine.Frame(static_cast<float>(frameTime));
    extras.AfterFrame(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
}

void PrintProfile(const Options& options) {
    if (!options.profile) return;
    std::fputs(profiler::Format(profiler::Collect()).c_str(), stdout);
#ifndef __EMSCRIPTEN__
    // The most the process ever held, loading included: what a large scene file costs.
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) std::printf("peak memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
#endif
}

// Seconds of game time between two keepings of the run in progress while it is played: a
// dropped tab or a killed program loses at most this much.
constexpr double kKeepPeriod = 3;

// Everything a run leaves behind, each write checked: the logs and the recording, the dump, the
// report, the summary and the store. Any that fails makes the exit code 1.
int Finish(Engine& engine, RunExtras& extras, const Options& options, const RunKeeper& keeper, bool printSummary) {
    bool ok = extras.Finish();
    if (!options.dumpFile.empty()) ok = WriteJson(options.dumpFile, scenefile::Dump(*engine.scene())) && ok;
    if (!options.labelsFile.empty()) ok = WriteJson(options.labelsFile, LabelsJson(engine)) && ok;
    RunSummary summary = Summarize(engine);
    const std::optional<double> resumed = keeper.resumedFrom();
    summary.items.emplace_back("resumed from (s)", resumed ? nlohmann::json(*resumed) : nlohmann::json(nullptr));
    if (!options.reportFile.empty()) ok = WriteJson(options.reportFile, summary.ToJson()) && ok;
    if (printSummary) std::fputs(summary.ToText().c_str(), stdout);
    PrintProfile(options);
    // The game went on past them, but a run with errors is not a clean run.
    if (const int64_t failures = engine.hookFailures(); failures > 0) {
        std::fprintf(stderr, "basedefence: %lld error%s escaped from game code (logged above)\n",
                     static_cast<long long>(failures), failures == 1 ? "" : "s");
        ok = false;
    }
    // Values the store could not keep are named in its own line.
    ok = engine.store().Close() && ok;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Say(std::string("cannot write the standard output: ") + std::strerror(errno));
        ok = false;
    }
    return ok ? 0 : 1;
}

// What a run plays with: the engine, the input script, the run's extras (the autopilot, the
// logs, the overrides), the stage chosen and the keeper of the level in progress.
struct Play {
    // On the heap: in a browser the page's frames go on with it after Run has returned.
    std::unique_ptr<Engine> owned;
    InputScript script;
    std::unique_ptr<RunExtras> extras;
    std::unique_ptr<StageChoice> stages;
    // Shared: in a browser the page's frames keep it after Run has returned.
    std::shared_ptr<RunKeeper> keeper;
};

// Loads the level as the options say, and goes on with a kept run where one is asked for; 0, or
// the exit code of a run that cannot start.
int Start(Play& p, const Options& options, Mode mode) {
    Engine& engine = *p.owned;
    try {
        p.extras = std::make_unique<RunExtras>(options, engine);
        // A player at the window starts at the title; a script, the autopilot or a recording
        // starts playing at once, so what it does reaches the game as it would headless.
        const bool title = mode == Mode::Window && options.inputFile.empty() && options.bot.empty() &&
                           options.recordFile.empty() && options.stage == 0;
        p.stages = std::make_unique<StageChoice>(engine, options.stage, title);
        if (!options.inputFile.empty()) p.script = InputScript::Load(options.inputFile);
        if (!options.sceneFile.empty())
            engine.LoadSceneFile(options.sceneFile);
        else
            engine.LoadScene(options.scene.empty() ? engine.buildList()[0] : options.scene);
        if (options.showFps)
            for (FPSCounter* counter : engine.scene()->FindAll<FPSCounter>(true)) counter->object().SetActive(true);
        if (options.scene.empty() && options.sceneFile.empty()) {
            // The first scene only hands over to the level: its first frame runs before the
            // clock starts, so the level begins at game time 0 as when it is named with --scene.
            engine.scene()->RunFirstFrames();
            engine.LoadPendingScene();
        }
        p.extras->CheckOverridesApplied();
        p.stages->CheckApplied(*engine.scene());
        // The page, which has no command line, goes on with the run it kept, under the pause
        // screen (Resume plays on, Retry starts afresh), as --continue does in a window. A
        // player's plain window opens at the title, whose Continue goes on with it. A window
        // told what to play (a scene, a script, a recording, the bot, a stage) starts as told.
        const bool plainWindow = mode == Mode::Window && options.scene.empty() && options.sceneFile.empty() &&
                                 options.inputFile.empty() && options.recordFile.empty() && options.bot.empty() &&
                                 options.stage == 0;
#ifdef __EMSCRIPTEN__
        const bool goOn = options.continueRun || plainWindow;
#else
        const bool goOn = options.continueRun;
#endif
        if (goOn && !p.keeper->Continue(mode == Mode::Window) && options.continueRun)
            logging::Info("no run is kept: the level starts afresh");
        if (plainWindow && !goOn)
            if (TitleScreen* titleScreen = TitleScreen::Instance.get()) titleScreen->OfferContinue(p.keeper->HasKept());
    } catch (const OverrideError& e) {
        Say(e.what());
        return 2;
    } catch (const std::exception& e) {
        Say(e.what());
        return 1;
    }
    return 0;
}

// A player's window (or the browser's page), until it closes.
int PlayInWindow(Play& p, const Options& options, int width, int height) {
    Engine& engine = *p.owned;
    WindowOptions w;
    w.width = width;
    w.height = height;
    w.fullscreen = options.fullscreen;
    w.keepRun = [keeper = p.keeper](bool now) {
        if (now)
            keeper->Keep();
        else
            keeper->KeepEvery(kKeepPeriod);
    };
    w.stageTime = [&engine] { return StageTime(engine); };
    w.fullResolution = [] { return GameSettings::Instance && GameSettings::Instance->values().fullResolution; };
    w.onKey = [&engine](const std::string& key, bool alt, WindowControl& window) {
        if (key == "f11" || (alt && (key == "return" || key == "keypad enter")))
            window.ToggleFullscreen();
        else if (key == "m")
            engine.audio().SetMuted(!engine.audio().muted());
    };
#ifdef __EMSCRIPTEN__
    // The engine goes with the page's frames, which outlive this call (the key binding's
    // reference stays good: the engine does not move).
    return RunInBrowser(std::move(p.owned), w);
#else
    // The window steps the same fixed frames as a headless run, so a recording replays.
    w.fixedStep = options.frameTime;
    w.beforeStep = [&] { p.extras->BeforeFrame(p.script, options.frameTime); };
    w.afterStep = [&](double costMicros) {
        p.extras->AfterFrame(costMicros);
        // The title's Continue, between frames; a kept run that cannot be used is set aside
        // and Continue goes.
        if (TitleScreen* title = TitleScreen::Instance.get();
            title && title->TakeContinue() && !p.keeper->Continue(false))
            title->OfferContinue(false);
        // From here on what the player does reaches the game and the recording.
        if (!options.recordFile.empty() && engine.time().frameCount() == 1)
            std::fprintf(stderr, "basedefence: recording input to %s\n", options.recordFile.c_str());
    };
    const int status = RunWindowed(engine, w);
    if (status != 0) return status;
    const int code = Finish(engine, *p.extras, options, *p.keeper, false);
    if (code == 0 && !options.recordFile.empty())
        std::fprintf(stderr, "basedefence: recorded %llu frames to %s; replay with --headless --frames %llu --seed %llu --width %d --height %d --input %s\n",
                     static_cast<unsigned long long>(engine.time().frameCount()), options.recordFile.c_str(),
                     static_cast<unsigned long long>(engine.time().frameCount()),
                     static_cast<unsigned long long>(options.seed), engine.screen().width, engine.screen().height,
                     options.recordFile.c_str());
    return code;
#endif
}

// --frames frames drawn offscreen, the last one saved as a picture.
int TakeScreenshot(Play& p, const Options& options, int width, int height, bool keeps) {
    Engine& engine = *p.owned;
    std::string error;
    auto surface = RenderSurface::Open(width, height, error);
    if (!surface) {
        Say("cannot render: " + error);
        return 1;
    }
    const long frames = std::max(1L, options.frames.value_or(1));
    for (long i = 0; i < frames; ++i) {
        StepFixed(engine, p.script, *p.extras, options.frameTime);
        // Drawing every frame keeps what the renderer caches the same as in play.
        surface->Draw(engine);
        profiler::EndFrame();
    }
    if (keeps) p.keeper->Keep();
    engine.Quit();
    if (!surface->WritePng(options.screenshotFile, error)) {
        Say(error);
        return 1;
    }
    return Finish(engine, *p.extras, options, *p.keeper, false);
}

// Frames of exactly frameTime of game time, as fast as the machine goes.
int PlayHeadless(Play& p, const Options& options, bool keeps) {
    Engine& engine = *p.owned;
    const long frames = options.headlessFrames();
    for (long i = 0; i < frames && !p.extras->done(); ++i) {
        StepFixed(engine, p.script, *p.extras, options.frameTime);
        profiler::EndFrame();
    }
    // A later run can go on from here (--continue).
    if (keeps) p.keeper->Keep();
    engine.Quit();
    return Finish(engine, *p.extras, options, *p.keeper, !options.quiet);
}

}  // namespace

int Run(const Options& options) {
    const Mode mode = options.headless ? Mode::Headless : !options.screenshotFile.empty() ? Mode::Screenshot : Mode::Window;
    RegisterPlatformComponents();
    RegisterGameComponents();
    RegisterKitComponents();
    if (options.schema) return PrintSchema();
    logging::SetVerbose(mode == Mode::Window);
    profiler::SetEnabled(options.profile);
    if (mode == Mode::Window && !DisplayFound()) return 1;

    Play p;
    p.owned = std::make_unique<Engine>(AssetRoot(), MakeServices(options, mode), options.seed);
    Engine& engine = *p.owned;
    // A window opens at phone proportions unless told otherwise; headless uses the phone's pixels.
    const int width = mode == Mode::Headless || options.sizeGiven ? options.width : 540;
    const int height = mode == Mode::Headless || options.sizeGiven ? options.height : 960;
    engine.screen() = {width, height};
    engine.SetBuildList({"Start", "Level1"});
    p.keeper = std::make_shared<RunKeeper>(engine);
    // Only a store on disk outlives the run; a headless run without a folder keeps nothing.
    const bool keeps = mode == Mode::Window || !options.dataDir.empty();

    if (const int code = Start(p, options, mode); code != 0) return code;
    if (mode == Mode::Window) return PlayInWindow(p, options, width, height);
    if (mode == Mode::Screenshot) return TakeScreenshot(p, options, width, height, keeps);
    return PlayHeadless(p, options, keeps);
}
