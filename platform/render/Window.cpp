/*
 * Opens SDL windows with a GL context and draws engine frames in them, either into an offscreen
 * framebuffer that can be read back or into a visible window with an event loop. Both ways share
 * the same opening, closing and frame drawing helpers. The order is fixed: context first, then the
 * renderer and other GL objects, and the reverse on the way out. In each loop the engine learns
 * the screen size and steps before the scene is drawn.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/ui/UiRenderer.h"

namespace {

// A window with an OpenGL ES 3.0 context made current. SDL picks its video driver (x11,
// wayland, or offscreen when there is no display).
bool OpenGlWindow(const std::string& title, int width, int height, Uint32 flags, SDL_Window*& window,
                  SDL_GLContext& context, std::string& error) {
    // Each failure below undoes the steps already taken, so the caller has nothing to close when
    // this returns false.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              flags | SDL_WINDOW_OPENGL);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Checks what the driver really gave: the version string of an ES 3 context contains this
    // text, and a null string means GL cannot be used through this context.
    if (!version || !std::strstr(version, "OpenGL ES 3")) {
        error = std::string("the context is not OpenGL ES 3: ") + (version ? version : "no version");
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// The reverse of opening. GL objects must be gone by now, as their context goes first.
void CloseGlWindow(SDL_Window* window, SDL_GLContext context) {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Draws into whichever framebuffer the caller has bound, with the interface after the scene so
// that it lands on top. Without a scene the framebuffer is left as it was.
void DrawFrame(Engine& engine, GlRenderer& renderer, int width, int height) {
    Scene* scene = engine.scene();
    if (!scene) return;
    renderer.Draw(*scene, width, height);
    DrawUserInterface(engine, *scene, width, height);
}

}  // namespace

// Owns all that an offscreen surface needs. It may be destroyed half built, when Open fails part
// way; GL ignores the zero names of objects not yet made.
struct RenderSurface::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    std::unique_ptr<GlRenderer> renderer;

    ~State() {
        // A null context means that opening the window failed and was already cleaned up.
        if (!context) return;
        SDL_GL_MakeCurrent(window, context);
        // Reset by hand, because as a member the renderer would be destroyed after this body, when
        // the context is already gone.
        renderer.reset();
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        CloseGlWindow(window, context);
    }
};

std::unique_ptr<RenderSurface> RenderSurface::Open(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "surface size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return nullptr;
    }
    auto s = std::make_unique<State>();
    s->width = width;
    s->height = height;
    // The window can stay tiny and hidden, since drawing goes to a framebuffer of the requested
    // size.
    if (!OpenGlWindow("Base Defence (offscreen)", 64, 64, SDL_WINDOW_HIDDEN, s->window, s->context, error)) {
        // A failed version check leaves the pointer to a deleted context here. Clearing it keeps
        // ~State from closing the context and window a second time.
        s->context = nullptr;
        return nullptr;
    }
    // Draw into our own framebuffer: a hidden window's own one may have no pixels at all.
    glGenFramebuffers(1, &s->fbo);
    glGenRenderbuffers(1, &s->color);
    glGenRenderbuffers(1, &s->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, s->color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, s->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, s->fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s->color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s->depth);
    // From here on a plain return is enough: ~State deletes the framebuffer, the renderbuffers,
    // the renderer and the window.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    s->renderer = std::make_unique<GlRenderer>();
    if (!s->renderer->Init(error)) return nullptr;
    return std::unique_ptr<RenderSurface>(new RenderSurface(std::move(s)));
}

RenderSurface::RenderSurface(std::unique_ptr<State> state) : state_(std::move(state)) {}
RenderSurface::~RenderSurface() = default;
int RenderSurface::width() const { return state_->width; }
int RenderSurface::height() const { return state_->height; }
const RenderStats& RenderSurface::stats() const { return state_->renderer->stats(); }

void RenderSurface::Draw(Engine& engine) {
    // Another surface or window may have made its own context current since the last call, and GL
    // calls act on the current one.
    SDL_GL_MakeCurrent(state_->window, state_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, state_->fbo);
    DrawFrame(engine, *state_->renderer, state_->width, state_->height);
}

// Waits until GL has carried out all commands issued so far; Draw itself may return before they
// are done.
void RenderSurface::Finish() {
    SDL_GL_MakeCurrent(state_->window, state_->context);
    glFinish();
}

std::vector<uint8_t> RenderSurface::ReadPixels() const {
    SDL_GL_MakeCurrent(state_->window, state_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, state_->fbo);
    const size_t row = static_cast<size_t>(state_->width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(state_->height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, state_->width, state_->height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL rows start at the bottom; images start at the top.
    std::vector<uint8_t> out(bottomUp.size());
    // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < state_->height; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(state_->height - 1 - y) * row], row);
    return out;
}

bool RenderSurface::WritePng(const std::string& path, std::string& error) const {
    std::vector<uint8_t> pixels = ReadPixels();
    // The framebuffer's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // The last argument is the length of a row in bytes: 4 for each pixel, with no padding, as
    // ReadPixels packs them.
    if (!stbi_write_png(path.c_str(), state_->width, state_->height, 4, pixels.data(), state_->width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool RenderScreenshot(Engine& engine, int width, int height, int frames, float frameTime, const std::string& pngPath,
                      std::string& error) {
    auto surface = RenderSurface::Open(width, height, error);
    if (!surface) return false;
    // Set before the first step, so that the engine's frames already see the size of the picture.
    engine.screen() = {width, height};
    // At least one frame is stepped and drawn, even for a count of 0 or less, so there is a
    // picture to write.
    for (int i = 0; i < std::max(1, frames); ++i) {
        engine.Frame(frameTime);
        surface->Draw(engine);
    }
    return surface->WritePng(pngPath, error);
}

int RunWindowed(Engine& engine, const WindowOptions& options) {
    ConfigureSdlTouchHints();
    // Keeps a fullscreen window on the screen when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (!OpenGlWindow(options.title, options.width, options.height, flags, window, context, error)) {
        logging::Error(error);
        return 1;
    }
    int exitCode = 0;
    {
        // This inner scope ends before CloseGlWindow, so the renderer is destroyed while its
        // context still exists.
        GlRenderer renderer;
        if (!renderer.Init(error)) {
            logging::Error(error);
            exitCode = 1;
        }
        engine.time().SetVsyncCount(options.vsync ? 1 : 0);
        // A value that wantInterval, 0 or 1, cannot equal, so the first unpaused pass sets the
        // swap interval.
        int swapInterval = -2;
        bool fullscreen = options.fullscreen;
        bool paused = false;
        bool running = exitCode == 0;
        Uint64 last = SDL_GetPerformanceCounter();
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        // One user action can send several events, such as minimized and focus lost. Only a real
        // change reaches the engine, so it gets one Pause call for them.
        const auto setPaused = [&](bool p) {
            if (p == paused) return;
            paused = p;
            engine.Pause(p);
        };
        while (running) {
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            // Read on each pass, since the window can be resized or moved to another display. On a
            // high-DPI screen the two sizes differ: a window 540 wide may have 1080 pixels, and
            // input needs both to convert positions.
            SdlInputSpace space;
            SDL_GetWindowSize(window, &space.windowWidth, &space.windowHeight);
            SDL_GL_GetDrawableSize(window, &space.pixelWidth, &space.pixelHeight);
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                switch (event.type) {
                    case SDL_QUIT:
                    case SDL_APP_TERMINATING:
                        running = false;
                        break;
                    case SDL_APP_WILLENTERBACKGROUND:
                        setPaused(true);
                        break;
                    case SDL_APP_DIDENTERFOREGROUND:
                        setPaused(false);
                        break;
                    case SDL_WINDOWEVENT:
                        switch (event.window.event) {
                            case SDL_WINDOWEVENT_FOCUS_LOST:
                            case SDL_WINDOWEVENT_MINIMIZED:
                            case SDL_WINDOWEVENT_HIDDEN:
                                setPaused(true);
                                break;
                            case SDL_WINDOWEVENT_FOCUS_GAINED:
                            case SDL_WINDOWEVENT_RESTORED:
                            case SDL_WINDOWEVENT_SHOWN:
                                setPaused(false);
                                break;
                            case SDL_WINDOWEVENT_CLOSE:
                                running = false;
                                break;
                            default:
                                break;
                        }
                        break;
                    case SDL_KEYDOWN:
                        // Key repeats are left out, or holding F11 would flip the mode over and
                        // over. The event is queued for the engine below in either case, shortcut
                        // or not.
                        if (!event.key.repeat) {
                            const SDL_Keycode k = event.key.keysym.sym;
                            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                            if (k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER))) {
                                fullscreen = !fullscreen;
                                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                            } else if (k == SDLK_m) {
                                engine.audio().SetMuted(!engine.audio().muted());
                            }
                        }
                        QueueSdlEvent(event, space, engine.input());
                        break;
                    default:
                        QueueSdlEvent(event, space, engine.input());
                        break;
                }
            }
            if (!running) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            // A stall (a dragged window, a debugger) must not become one huge step.
            const float dt = std::min(0.1f, static_cast<float>(static_cast<double>(now - last) / ticksPerSecond));
            // Moved on even while paused, so the time spent in a pause is not handed to the first
            // frame after it.
            last = now;
            // Neither steps nor draws, but returns to the event queue about 20 times a second, so
            // a resume or quit is still noticed.
            if (paused) {
                SDL_Delay(50);
                continue;
            }
            // Asked each frame because the count can change while running; SDL is called only when
            // the answer differs from the last one.
            const int wantInterval = engine.time().vsyncCount() > 0 ? 1 : 0;
            if (wantInterval != swapInterval) {
                swapInterval = wantInterval;
                SDL_GL_SetSwapInterval(swapInterval);
            }
            engine.screen() = {space.pixelWidth, space.pixelHeight};
            engine.Frame(dt);
            // Framebuffer 0 is the window's own, the one that the swap shows.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DrawFrame(engine, renderer, space.pixelWidth, space.pixelHeight);
            SDL_GL_SwapWindow(window);

            const int target = engine.time().targetFrameRate();
            if (target > 0) {
                const double budget = 1.0 / target;
                // Counts from the top of the pass, so events, the step, drawing and any wait in
                // the swap are included. At a target of 60 the budget is 16.67 ms; after 10 ms
                // spent the delay is 6 ms, the fraction being cut off.
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond;
                if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            }
        }
        // Also reached when the renderer failed to start. The engine quits while the renderer and
        // the context still exist.
        engine.Quit();
    }
    CloseGlWindow(window, context);
    return exitCode;
}
