/*
 * Renders engine frames without a visible window and reads them back as pixels or a PNG. Open
 * builds the window, the target and the drawer in that order, since the last two need the window's
 * GL context. Drawing, waiting and reading each make that context current first, so several
 * surfaces can be used in turn.
 */
#include "platform/shell/RenderSurface.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/shell/internal/FrameDrawer.h"

struct RenderSurface::State {
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<FrameDrawer> drawer;

    // Also runs when Open gives up half way: the window may be null, and the drawer or target may
    // not exist yet.
    ~State() {
        if (!window) return;
        // GL objects go while their context is current, before the context itself.
        window->MakeCurrent();
        drawer.reset();
        target.reset();
    }
};

std::unique_ptr<RenderSurface> RenderSurface::Open(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        error = "surface size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
        return nullptr;
    }
    auto s = std::make_unique<State>();
    GlWindowOptions w;
    w.title = "Base Defence (offscreen)";
    // The window only supplies the context; pictures go to the target, whose size is the one asked
    // for.
    w.width = w.height = 64;
    w.hidden = true;
    s->window = GlWindow::Open(w, error);
    if (!s->window) return nullptr;
    s->target = OffscreenTarget::Open(width, height, error);
    if (!s->target) return nullptr;
    s->drawer = std::make_unique<FrameDrawer>();
    if (!s->drawer->Init(error)) return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<RenderSurface>(new RenderSurface(std::move(s)));
}

RenderSurface::RenderSurface(std::unique_ptr<State> state) : state_(std::move(state)) {}
RenderSurface::~RenderSurface() = default;
int RenderSurface::width() const { return state_->target->width(); }
int RenderSurface::height() const { return state_->target->height(); }
const RenderStats& RenderSurface::stats() const { return state_->drawer->stats(); }

void RenderSurface::Draw(Engine& engine) {
    state_->window->MakeCurrent();
    state_->target->Bind();
    state_->drawer->Draw(engine, width(), height());
}

void RenderSurface::Finish() {
    state_->window->MakeCurrent();
    state_->target->Finish();
}

std::vector<uint8_t> RenderSurface::ReadPixels() const {
    state_->window->MakeCurrent();
    return state_->target->ReadPixels();
}

bool RenderSurface::WritePng(const std::string& path, std::string& error) const {
    std::vector<uint8_t> pixels = ReadPixels();
    // The framebuffer's alpha is whatever blending left there; a screenshot is opaque.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    std::string png;
    // The encoder hands over its output in pieces. They are gathered in memory, so a failed
    // encoding never touches a file already at the path.
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width(), height(), 4, pixels.data(), width() * 4)) {
        error = "cannot encode the picture for " + path;
        return false;
    }
    // Checked to the close: a full disk shows only when the last bytes go out.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose comes before ok in the chain, so the file is closed even after a short write.
    ok = f && std::fclose(f) == 0 && ok;
    if (!ok) error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

bool RenderScreenshot(Engine& engine, int width, int height, int frames, float frameTime, const std::string& pngPath,
                      std::string& error) {
    auto surface = RenderSurface::Open(width, height, error);
    if (!surface) return false;
    // Set before the first step, so the game already sees the picture's size in it.
    engine.screen() = {width, height};
    // Zero or negative counts still give one frame; otherwise there would be nothing drawn to
    // save.
    for (int i = 0; i < std::max(1, frames); ++i) {
        engine.Frame(frameTime);
        surface->Draw(engine);
    }
    return surface->WritePng(pngPath, error);
}
