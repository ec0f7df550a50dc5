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
    Control(GlWindow& window, bool fullscreen) : window_(window), fullscreen_(fullscreen) {}
    void ToggleFullscreen() override {
        fullscreen_ = !fullscreen_;
        window_.SetFullscreen(fullscreen_);
    }

private:
    GlWindow& window_;
    bool fullscreen_;
};

}  // namespace

std::string NoDisplay() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    constexpr const char* kNone = "no display: set DISPLAY or use --headless";
    // Without either variable the probe would only print what the display libraries think of it.
    if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return kNone;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string(kNone) + " (" + SDL_GetError() + ")";
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const bool unseen = driver == "offscreen" || driver == "dummy" || driver == "evdev";
    if (unseen && !(asked && SDL_strcasecmp(asked, driver.c_str()) == 0)) return kNone;
    return {};
}

int RunWindowed(Engine& engine, const WindowOptions& options) {
    ConfigureSdlTouchHints();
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
    FrameDrawer drawer;
    if (!drawer.Init(error)) {
        logging::Error(error);
        return 1;
    }
    Control control(*window, options.fullscreen);
    engine.time().SetVsyncCount(options.vsync ? 1 : 0);
    int swapInterval = -2;
    // Unfocused, the game is told and goes on drawing (it shows its pause screen); hidden or
    // in the background, nothing is stepped or drawn.
    bool unfocused = false;
    bool hidden = false;
    bool background = false;  // hidden as a phone's app is, not as a minimised window
    bool paused = false;
    bool running = true;
    Uint64 last = SDL_GetPerformanceCounter();
    const double step = options.fixedStep > 0 ? options.fixedStep : 1.0 / 60.0;
    // Real time not yet stepped; the first pass steps at once, so nothing is drawn unstepped.
    double owed = step;
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto update = [&] {
        const bool p = unfocused || hidden;
        if (p == paused) return;
        paused = p;
        engine.Pause(p, hidden && background);
        if (p && options.keepRun) options.keepRun(true);
    };
    const auto setHidden = [&](bool h) {
        hidden = h;
        update();
    };
    const auto setUnfocused = [&](bool u) {
        unfocused = u;
        update();
    };
    while (running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        SdlInputSpace space;
        window->Sizes(space.windowWidth, space.windowHeight, space.pixelWidth, space.pixelHeight);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT:
                case SDL_APP_TERMINATING:
                    running = false;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    background = true;
                    setHidden(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    setHidden(false);
                    background = false;
                    break;
                case SDL_WINDOWEVENT:
                    switch (event.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            setUnfocused(true);
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            setUnfocused(false);
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            setHidden(true);
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_SHOWN:
                            setHidden(false);
                            break;
                        case SDL_WINDOWEVENT_CLOSE:
                            running = false;
                            break;
                        default:
                            break;
                    }
                    break;
                case SDL_KEYDOWN:
                    if (!event.key.repeat && options.onKey)
                        options.onKey(SdlKeyName(event.key.keysym.sym), (event.key.keysym.mod & KMOD_ALT) != 0,
                                      control);
                    QueueSdlEvent(event, space, engine.input());
                    break;
                default:
                    QueueSdlEvent(event, space, engine.input());
                    break;
            }
        }
        if (!running) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a dragged window, a debugger) is dropped, not caught up.
        const double elapsed = std::min(0.1, static_cast<double>(now - last) / ticksPerSecond);
        last = now;
        if (hidden) {
            SDL_Delay(50);
            continue;
        }
        const int wantInterval = engine.time().vsyncCount() > 0 ? 1 : 0;
        if (wantInterval != swapInterval) {
            swapInterval = wantInterval;
            window->SetSwapInterval(swapInterval);
        }
        engine.screen() = {space.pixelWidth, space.pixelHeight};
        owed += elapsed;
        for (int steps = 0; owed + 1e-9 >= step && steps < 6; ++steps) {
            owed -= step;
            if (options.beforeStep) options.beforeStep();
            const Uint64 stepStart = SDL_GetPerformanceCounter();
            engine.Frame(static_cast<float>(step));
            const double cost = static_cast<double>(SDL_GetPerformanceCounter() - stepStart) / ticksPerSecond * 1e6;
            if (options.afterStep) options.afterStep(cost);
        }
        owed = std::min(owed, step);
        if (options.keepRun) options.keepRun(false);
        window->BindScreen();
        drawer.Draw(engine, space.pixelWidth, space.pixelHeight);
        window->Swap();
        profiler::EndFrame();

        const int target = engine.time().targetFrameRate();
        if (target > 0) {
            const double budget = 1.0 / target;
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
        }
    }
    if (options.keepRun) options.keepRun(true);
    engine.Quit();
    return 0;
}
