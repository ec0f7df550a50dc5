/*
 * Runs the game in a window until it is closed. RunWindowed opens the window and the drawer and
 * hands them to Loop, whose Play repeats one pass: take events, measure real time, run the fixed
 * steps owed, draw once, swap and wait. Events change the hidden and unfocused flags, which
 * together decide the pause. NoDisplay is a separate probe that tells whether a window could be
 * shown at all.
 */
#include "platform/shell/WindowedLoop.h"

#include <SDL.h>

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/base/Profiler.h"
#include "platform/core/Engine.h"
#include "platform/render/GlWindow.h"
#include "platform/shell/SdlInput.h"
#include "platform/shell/internal/FrameDrawer.h"

namespace {

class Control final : public WindowControl {
public:
    // Starts from the mode the window was opened in, so the first toggle really changes it.
    Control(GlWindow& window, bool fullscreen) : window_(window), fullscreen_(fullscreen) {}
    void ToggleFullscreen() override {
        fullscreen_ = !fullscreen_;
        window_.SetFullscreen(fullscreen_);
    }

private:
    GlWindow& window_;
    bool fullscreen_;
};

// One window's play: its events, the fixed steps real time owes, the drawing and the pace.
class Loop {
public:
    // Keeps references to all four arguments, so they must outlive the loop. A fixed step of zero
    // or less falls back to 1/60 s.
    Loop(Engine& engine, const WindowOptions& options, GlWindow& window, FrameDrawer& drawer)
        : engine_(engine),
          options_(options),
          window_(window),
          drawer_(drawer),
          control_(window, options.fullscreen),
          step_(options.fixedStep > 0 ? options.fixedStep : 1.0 / 60.0),
          owed_(step_),
          ticksPerSecond_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

    void Play() {
        while (running_) {
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            SdlInputSpace space;
            // Read anew each pass, so pointer positions are converted with the current size after
            // a resize.
            window_.Sizes(space.windowWidth, space.windowHeight, space.pixelWidth, space.pixelHeight);
            SDL_Event event;
            while (SDL_PollEvent(&event)) Take(event, space);
            if (!running_) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            // A stall (a dragged window, a debugger) is dropped, not caught up.
            const double elapsed = std::min(0.1, static_cast<double>(now - last_) / ticksPerSecond_);
            last_ = now;
            // The clock was already moved on above, so time spent hidden is never owed as steps.
            // The short sleep keeps the loop from spinning while it still polls for the event that
            // shows the window again.
            if (hidden_) {
                SDL_Delay(50);
                continue;
            }
            // The game may change its vsync count while running; the window is told only when the
            // outcome differs.
            const int wantInterval = engine_.time().vsyncCount() > 0 ? 1 : 0;
            if (wantInterval != swapInterval_) {
                swapInterval_ = wantInterval;
                window_.SetSwapInterval(swapInterval_);
            }
            engine_.screen() = {space.pixelWidth, space.pixelHeight};
            Step(elapsed);
            window_.BindScreen();
            drawer_.Draw(engine_, space.pixelWidth, space.pixelHeight);
            window_.Swap();
            profiler::EndFrame();
            Pace(frameStart);
        }
    }

private:
    void Take(const SDL_Event& event, const SdlInputSpace& space) {
        switch (event.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: running_ = false; break;
            case SDL_APP_WILLENTERBACKGROUND:
                // Set before SetHidden, because UpdatePause reads it to tell the engine that this
                // is the background and not a minimised window.
                background_ = true;
                SetHidden(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetHidden(false);
                background_ = false;
                break;
            case SDL_WINDOWEVENT: TakeWindowEvent(event.window.event); break;
            case SDL_KEYDOWN:
                // The program's binding runs on the first press only, while the input queue is
                // given the repeats as well.
                if (!event.key.repeat && options_.onKey)
                    options_.onKey(SdlKeyName(event.key.keysym.sym), (event.key.keysym.mod & KMOD_ALT) != 0, control_);
                QueueSdlEvent(event, space, engine_.input());
                break;
            default: QueueSdlEvent(event, space, engine_.input()); break;
        }
    }

    void TakeWindowEvent(Uint8 what) {
        switch (what) {
            case SDL_WINDOWEVENT_FOCUS_LOST: SetUnfocused(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: SetUnfocused(false); break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN: SetHidden(true); break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN: SetHidden(false); break;
            case SDL_WINDOWEVENT_CLOSE: running_ = false; break;
            default: break;
        }
    }

    // Unfocused, the game is told and goes on drawing (it shows its pause screen); hidden or in
    // the background, nothing is stepped or drawn.
    void SetHidden(bool h) {
        hidden_ = h;
        UpdatePause();
    }
    void SetUnfocused(bool u) {
        unfocused_ = u;
        UpdatePause();
    }
    void UpdatePause() {
        const bool p = unfocused_ || hidden_;
        // Either cause pauses, and only a change of the combined state is passed on: losing focus
        // and then being minimised pauses once, and play resumes when both have cleared.
        if (p == paused_) return;
        paused_ = p;
        engine_.Pause(p, hidden_ && background_);
        if (p && options_.keepRun) options_.keepRun(true);
    }

    // The whole steps real time owes (a few at most), each between the program's hooks.
    void Step(double elapsed) {
        owed_ += elapsed;
        // At a step of 1/60 s, 0.040 s owed runs two steps and carries about 0.007 s to the next
        // pass. The tiny tolerance lets a step through that rounding left a hair short. The limit
        // of six keeps slow steps from piling up ever more work.
        for (int steps = 0; owed_ + 1e-9 >= step_ && steps < 6; ++steps) {
            owed_ -= step_;
            if (options_.beforeStep) options_.beforeStep();
            const Uint64 stepStart = SDL_GetPerformanceCounter();
            engine_.Frame(static_cast<float>(step_));
            // In microseconds, and of the engine's frame alone, without the hooks.
            const double cost = static_cast<double>(SDL_GetPerformanceCounter() - stepStart) / ticksPerSecond_ * 1e6;
            if (options_.afterStep) options_.afterStep(cost);
        }
        // Drops what the limit left over, down to one step. With a step of 0.01 s and 0.1 s owed,
        // six steps leave 0.04 s, which is cut to 0.01 s.
        owed_ = std::min(owed_, step_);
        if (options_.keepRun) options_.keepRun(false);
    }

    // Waits out what is left of the frame at the game's own frame rate, if it sets one.
    void Pace(Uint64 frameStart) const {
        const int target = engine_.time().targetFrameRate();
        if (target <= 0) return;
        const double budget = 1.0 / target;
        // Counted from the start of the pass, so time spent in the swap is included. At 30 frames
        // per second with 10 ms spent, about 23 ms are slept; the fraction of a millisecond is cut
        // off.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond_;
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }

    Engine& engine_;
    const WindowOptions& options_;
    GlWindow& window_;
    FrameDrawer& drawer_;
    Control control_;
    // Neither 0 nor 1, so the first visible pass always sets the interval.
    int swapInterval_ = -2;
    bool unfocused_ = false;
    bool hidden_ = false;
    bool background_ = false;  // hidden as a phone's app is, not as a minimised window
    bool paused_ = false;
    bool running_ = true;
    Uint64 last_ = SDL_GetPerformanceCounter();
    // Must stay declared before owed_, which is initialised from it.
    const double step_;
    // Real time not yet stepped; the first pass steps at once, so nothing is drawn unstepped.
    double owed_;
    const double ticksPerSecond_;
};

}  // namespace

// Returns an empty string when a window can be shown, otherwise the message for the user. It
// starts SDL's video and shuts it down again to see which driver is chosen.
std::string NoDisplay() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    constexpr const char* kNone = "no display: set DISPLAY or use --headless";
    // Without either variable the probe would only print what the display libraries think of it.
    if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return kNone;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string(kNone) + " (" + SDL_GetError() + ")";
    // Copied before the video subsystem is shut down, since the name is needed afterwards.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const bool unseen = driver == "offscreen" || driver == "dummy" || driver == "evdev";
    // A driver that shows nothing counts as no display unless it was asked for by name, as with
    // SDL_VIDEODRIVER=dummy.
    if (unseen && !(asked && SDL_strcasecmp(asked, driver.c_str()) == 0)) return kNone;
    return {};
}

int RunWindowed(Engine& engine, const WindowOptions& options) {
    ConfigureSdlTouchHints();
    // A fullscreen window that loses focus stays up, so it can go on drawing the pause screen.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    std::string error;
    GlWindowOptions w;
    w.title = options.title;
    w.width = options.width;
    w.height = options.height;
    w.fullscreen = options.fullscreen;
    std::unique_ptr<GlWindow> window = GlWindow::Open(w, error);
    if (!window) {
        logging::Error(error);
        return 1;
    }
    // Declared after the window, so it is destroyed first, while the GL context its objects belong
    // to still exists.
    FrameDrawer drawer;
    if (!drawer.Init(error)) {
        logging::Error(error);
        return 1;
    }
    engine.time().SetVsyncCount(options.vsync ? 1 : 0);
    Loop(engine, options, *window, drawer).Play();
    // The run is kept before the engine quits, while the game is still there to be saved.
    if (options.keepRun) options.keepRun(true);
    engine.Quit();
    return 0;
}
