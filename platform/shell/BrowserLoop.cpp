// The browser's main loop: one engine frame per animation frame of the page. The simulation
// keeps its fixed physics step inside Engine::Frame, as in the window.
#include "platform/shell/BrowserLoop.h"

#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/shell/SdlInput.h"
#include "platform/shell/internal/FrameDrawer.h"
#include "platform/shell/internal/RenderScale.h"

namespace {

struct BrowserLoop final : WindowControl {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GlWindow> window;
    FrameDrawer drawer;
    WindowOptions options;
    RenderScale render;
    bool hidden = false, unfocused = false, away = false;
    bool fullscreen = false;
    double last = 0;
    // Milliseconds spent in the engine, in issuing the draw and from one frame to the next,
    // summed since the page opened.
    double stepMs = 0, drawMs = 0, intervalMs = 0;
    long frames = 0;
    double keepMs = 0;   // what the last keeping of the run took
    std::string reply;  // the last answer of a read-out, kept alive for the caller

    // Out of sight or out of focus the game pauses at once, from the page's own event: a
    // hidden tab gets no frames, so an event queued for the next one would come too late. The
    // game stays paused when it comes back, until the player resumes it.
    void Lifecycle(bool nowHidden, bool nowUnfocused) {
        hidden = nowHidden;
        unfocused = nowUnfocused;
        const bool a = hidden || unfocused;
        if (a == away) return;
        away = a;
        engine->Pause(away, true);
        if (away && options.keepRun) options.keepRun(true);
        engine->store().Commit();
    }
    bool FullResolution() const { return options.fullResolution && options.fullResolution(); }
    // The browser allows it only while a key or a touch is being handled, which is when the
    // program's bindings run.
    void ToggleFullscreen() override {
        fullscreen = !fullscreen;
        window->SetFullscreen(fullscreen);
    }
};

BrowserLoop* loop = nullptr;

// Tells the loop of the page's visibility and focus as they change, and of its closing.
EM_JS(void, bd_watch_page, (), {
    const tell = (closing) => Module._bd_page_changed(document.hidden ? 1 : 0, document.hasFocus() ? 0 : 1, closing);
    document.addEventListener('visibilitychange', () => tell(0));
    window.addEventListener('blur', () => tell(0));
    window.addEventListener('focus', () => tell(0));
    window.addEventListener('pagehide', () => tell(1));
    document.addEventListener('freeze', () => tell(1));
});

void Frame(void* arg) {
    BrowserLoop& s = *static_cast<BrowserLoop*>(arg);
    Engine& engine = *s.engine;
    SdlInputSpace space;
    s.window->Sizes(space.windowWidth, space.windowHeight, space.pixelWidth, space.pixelHeight);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_APP_TERMINATING:  // the page is closing
                if (s.options.keepRun) s.options.keepRun(true);
                engine.store().Commit();
                break;
            case SDL_WINDOWEVENT:
                // Visibility and focus come from the page itself (bd_watch_page), at once.
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat && s.options.onKey)
                    s.options.onKey(SdlKeyName(event.key.keysym.sym), (event.key.keysym.mod & KMOD_ALT) != 0, s);
                QueueSdlEvent(event, space, engine.input());
                break;
            default:
                QueueSdlEvent(event, space, engine.input());
                break;
        }
    }
    const double now = emscripten_get_now();
    const double interval = now - s.last;
    s.last = now;
    // A stall (a debugger, a slow frame) must not become one huge step.
    const float dt = std::min(0.1f, static_cast<float>(interval / 1000.0));
    engine.screen() = {space.pixelWidth, space.pixelHeight};
    engine.Frame(dt);
    const double stepped = emscripten_get_now();
    const bool full = s.FullResolution();
    s.render.Ceiling(space.pixelWidth, space.pixelHeight, full);
    if (s.frames > 0) s.render.Frame(interval, now, full);
    s.window->BindScreen();
    s.drawer.Draw(engine, space.pixelWidth, space.pixelHeight, s.render.scale);
    s.window->Swap();
    // After the frame is out, so a keeping of the run delays the next one, never this.
    if (s.options.keepRun) {
        const double before = emscripten_get_now();
        s.options.keepRun(false);
        const double took = emscripten_get_now() - before;
        if (took > 1) s.keepMs = took;
    }
    s.stepMs += stepped - now;
    s.drawMs += emscripten_get_now() - stepped;
    if (s.frames > 0) s.intervalMs += interval;  // the first follows the page's loading
    ++s.frames;
}

}  // namespace

int RunInBrowser(std::unique_ptr<Engine> engine, const WindowOptions& options) {
    ConfigureSdlTouchHints();
    // Resizable and high-DPI (GlWindow's defaults): the page's style sizes the canvas and SDL
    // follows it at the device's pixel ratio; the size given here counts only when the page
    // sets none.
    GlWindowOptions w;
    w.title = options.title;
    w.width = options.width;
    w.height = options.height;
    std::string error;
    auto state = std::make_unique<BrowserLoop>();
    state->window = GlWindow::Open(w, error);
    if (!state->window || !state->drawer.Init(error)) {
        logging::Error(error);
        return 1;
    }
    state->engine = std::move(engine);
    state->options = options;
    state->last = emscripten_get_now();
    // It lives as long as the page.
    loop = state.release();
    bd_watch_page();
    // The browser paces the frames (the display's refresh); the simulation inside each one
    // steps physics on its fixed step.
    emscripten_set_main_loop_arg(Frame, loop, 0, 0);
    return 0;
}

// Read-outs for the page and its tests.
extern "C" {

// The loop's state as JSON: frames drawn, game time, drawable size, pause, mean costs per frame,
// and the object at `path` (world position and where it is on the screen, pixels from the
// bottom-left, and whether it is active) when there is one.
EMSCRIPTEN_KEEPALIVE const char* bd_state(const char* path) {
    if (!loop) return "{}";
    Engine& engine = *loop->engine;
    nlohmann::json j;
    j["frames"] = loop->frames;
    j["time"] = engine.time().gameTime();
    j["screen"] = {engine.screen().width, engine.screen().height};
    // The game's clock stands still (the pause screen, the game over), and why it may.
    j["paused"] = engine.time().timeScale() == 0;
    j["hidden"] = loop->hidden;
    j["unfocused"] = loop->unfocused;
    j["stageTime"] = loop->options.stageTime ? loop->options.stageTime() : engine.sceneTime();
    j["renderScale"] = loop->render.scale;
    j["keepMs"] = loop->keepMs;
    j["scenePixels"] = {std::lround(engine.screen().width * loop->render.scale),
                        std::lround(engine.screen().height * loop->render.scale)};
    j["stepMs"] = loop->frames ? loop->stepMs / loop->frames : 0.0;
    j["drawMs"] = loop->frames ? loop->drawMs / loop->frames : 0.0;
    j["intervalMs"] = loop->frames > 1 ? loop->intervalMs / (loop->frames - 1) : 0.0;
    Scene* scene = engine.scene();
    if (scene && path && *path) {
        if (SceneObject* o = scene->FindByPath(path)) {
            const Vec3 p = o->transform().position();
            j["position"] = {p.x, p.y, p.z};
            j["active"] = o->activeInHierarchy();
            if (Camera* camera = Camera::Main(*scene)) {
                const Vec3 sp = camera->WorldToScreenPoint(p, engine.screen());
                j["screenPosition"] = {sp.x, sp.y};
            }
        }
    }
    loop->reply = j.dump();
    return loop->reply.c_str();
}

// Where a world point is on the screen now, as JSON [x, y] (pixels from the bottom-left).
EMSCRIPTEN_KEEPALIVE const char* bd_screen_point(float x, float y, float z) {
    if (!loop || !loop->engine->scene()) return "null";
    Camera* camera = Camera::Main(*loop->engine->scene());
    if (!camera) return "null";
    const Vec3 sp = camera->WorldToScreenPoint({x, y, z}, loop->engine->screen());
    loop->reply = nlohmann::json{sp.x, sp.y}.dump();
    return loop->reply.c_str();
}

// The page became hidden or visible, lost or found the focus, or is going away.
EMSCRIPTEN_KEEPALIVE void bd_page_changed(int hidden, int unfocused, int closing) {
    if (!loop) return;
    loop->Lifecycle(hidden != 0, unfocused != 0);
    if (closing) {
        if (loop->options.keepRun) loop->options.keepRun(true);
        loop->engine->store().Commit();
    }
}

// The store as the game sees it, for checking that it outlives a reload.
EMSCRIPTEN_KEEPALIVE int bd_store_get(const char* key) { return loop ? loop->engine->store().Get(key) : 0; }
EMSCRIPTEN_KEEPALIVE void bd_store_set(const char* key, int value) {
    if (!loop) return;
    loop->engine->store().Set(key, value);
    loop->engine->store().Commit();
}

}  // extern "C"
