/*
 * Owns an SDL window with its OpenGL ES 3 context, and an offscreen framebuffer that can be drawn
 * into, read back or stretched onto that window. GlWindow::Open has to succeed first, because
 * OffscreenTarget calls GL directly and relies on a current context, in its destructor as well. A
 * frame can go straight to the window through BindScreen and Swap, or into a target through Bind
 * and then StretchToScreen before the Swap. The framebuffer binding is shared GL state, so
 * whichever call bound one last decides where later draws land.
 */
#include "platform/render/GlWindow.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <cstring>

// Teardown runs in reverse order of creation: the context goes before its window, and the video
// subsystem goes last. Null members are skipped, so a half-built State cleans up correctly when
// Open returns early.
struct GlWindow::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~State() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<GlWindow> GlWindow::Open(const GlWindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // Created only once SDL_InitSubSystem has succeeded, so the quit in ~State balances exactly
    // one init.
    auto s = std::make_unique<State>();
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (options.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    else
        flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    s->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                 options.height, flags);
    if (!s->window) {
        // The SDL message is copied into error before the return destroys State, whose SDL calls
        // could replace it.
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    s->context = SDL_GL_CreateContext(s->window);
    if (!s->context) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    // SDL_GL_CreateContext has already made the context current, which glGetString needs. The
    // version is checked because the attributes are requests, and a driver may hand back something
    // else.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || !std::strstr(version, "OpenGL ES 3")) {
        error = std::string("the context is not OpenGL ES 3: ") + (version ? version : "no version");
        return nullptr;
    }
    return std::unique_ptr<GlWindow>(new GlWindow(std::move(s)));
}

GlWindow::GlWindow(std::unique_ptr<State> state) : state_(std::move(state)) {}
GlWindow::~GlWindow() = default;

void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(state_->window, state_->context); }
void GlWindow::BindScreen() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }
void GlWindow::Swap() { SDL_GL_SwapWindow(state_->window); }
void GlWindow::SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

void GlWindow::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(state_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

// The two pairs can differ on a high-DPI display, so input positions need scaling by pixel size
// over window size before they are compared with drawn pixels.
void GlWindow::Sizes(int& windowWidth, int& windowHeight, int& pixelWidth, int& pixelHeight) const {
    SDL_GetWindowSize(state_->window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(state_->window, &pixelWidth, &pixelHeight);
}

// On success the new framebuffer stays bound, but the viewport is left as it was. On failure the
// destructor of t releases the three GL objects.
std::unique_ptr<OffscreenTarget> OffscreenTarget::Open(int width, int height, std::string& error) {
    std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
    t->width_ = width;
    t->height_ = height;
    glGenFramebuffers(1, &t->fbo_);
    glGenRenderbuffers(1, &t->color_);
    glGenRenderbuffers(1, &t->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, t->color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t->color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t->depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    return t;
}

OffscreenTarget::~OffscreenTarget() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void OffscreenTarget::Bind() { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }
void OffscreenTarget::Finish() { glFinish(); }

// Only colour is copied. The viewport is then set to the full destination, so later draws, such as
// an overlay, cover the window rather than the target's size.
void OffscreenTarget::StretchToScreen(int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

std::vector<uint8_t> OffscreenTarget::ReadPixels() {
    Bind();
    // Four bytes per RGBA pixel: a 540 x 960 target gives rows of 2160 bytes and 2073600 bytes in
    // all.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height_));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL rows start at the bottom; images start at the top.
    std::vector<uint8_t> out(bottomUp.size());
    // With a height of 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row);
    return out;
}
