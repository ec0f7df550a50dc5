/*
 * Turns a scene's canvases, and the boxes and labels of immediate GUI calls, into textured
 * triangles in a UiDrawList. Build refreshes the layout, orders the canvases and lets Builder walk
 * each tree parent first, so children land over their parents. DrawCanvas sets the per-canvas
 * state that the whole walk below it reads. Overlay vertices come out in screen pixels, world
 * canvas vertices in world units. The same walk can record where labels end up and whether a later
 * image hides them, which is how MeasureLabels works.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/internal/UiNode.h"
#include "platform/ui/internal/UiSystem.h"

namespace {
// The font of a label, or null (logged once) when the bundled font cannot be read.
Font* BundledFont(Engine& engine, bool bold) {
    try {
        return Font::Bundled(engine.assets().root(), bold).get();
    } catch (const std::exception& e) {
        // One flag serves both cuts, so a failure is logged a single time however many labels ask
        // for a font each frame.
        static bool told = false;
        if (!told) logging::Error(std::string("text not drawn: ") + e.what());
        told = true;
        return nullptr;
    }
}

// Each glyph becomes two triangles in the local z = 0 plane, carried to output space by `m`. All
// of them share the atlas texture and so go out in one Add; a text without glyphs adds nothing.
void EmitGlyphs(UiDrawList& out, bool world, const Mat4& m, const Font::Atlas& atlas,
                const std::vector<PlacedGlyph>& glyphs, const Color& color, bool depthTest = false) {
    std::vector<UiVertex> v;
    v.reserve(glyphs.size() * 6);
    auto at = [&](float x, float y, float u, float w) { v.push_back({Vec3(m * Vec4(x, y, 0, 1)), {u, w}, color}); };
    for (const PlacedGlyph& g : glyphs) {
        // uvMin is the top-left texel; local y grows upwards.
        at(g.min.x, g.min.y, g.uvMin.x, g.uvMax.y);
        at(g.max.x, g.min.y, g.uvMax.x, g.uvMax.y);
        at(g.max.x, g.max.y, g.uvMax.x, g.uvMin.y);
        at(g.min.x, g.min.y, g.uvMin.x, g.uvMax.y);
        at(g.max.x, g.max.y, g.uvMax.x, g.uvMin.y);
        at(g.min.x, g.max.y, g.uvMin.x, g.uvMin.y);
    }
    if (!v.empty()) out.Add(atlas.texture, world, v.data(), v.size(), depthTest);
}

// A few bake sizes for world text, whose size on screen changes with every camera move.
int WorldBakeSize(float pixels) {
    // The 1.1 lets a size stretch by a tenth before the next is taken: 35 pixels still uses 32 (up
    // to 35.2), 36 goes to 48. The eleven sizes also fit within the 16 atlases a font keeps, so
    // camera moves alone do not force endless baking.
    static const int kSizes[] = {8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256};
    for (int s : kSizes)
        if (pixels <= static_cast<float>(s) * 1.1f) return s;
    return 256;
}

// Draws one canvas at a time in painter's order. That order also matters for measuring: an image
// can only cover labels already in the list, which are those drawn before it.
class Builder {
public:
    Builder(Engine& engine, UiDrawList& out, const Camera* camera) : engine_(engine), out_(out), camera_(camera) {}

    // Also note every label drawn (and what lies over it) into `labels`.
    void MeasureInto(std::vector<DrawnLabel>* labels) { labels_ = labels; }

    void DrawCanvas(Canvas& canvas) {
        world_ = canvas.renderMode == Canvas::RenderMode::World;
        depthTest_ = world_ && canvas.depthTest;
        // The product below takes a point back into the canvas's frame, scales it there and puts
        // it out again, so the canvas's own origin stays fixed. At 0.01 units per pixel and a
        // canvas scale of 1, an element 100 pixels from the origin lands 1 unit away.
        const Mat4 c = canvas.transform().localToWorld();
        // World canvases: one canvas pixel is unitsPerPixel world units in the canvas's frame.
        toOutput_ = world_ ? c * glm::scale(Mat4(1.0f), Vec3(canvas.unitsPerPixel)) * glm::inverse(c) : Mat4(1.0f);
        // Screen pixels per world unit at the canvas, for baking its text at the size it shows.
        worldToPixels_ = 1;
        if (world_ && camera_) {
            const float d = glm::distance(camera_->transform().position(), canvas.transform().position());
            // Half the height the camera sees at the canvas's distance. With a 60 degree view at
            // 10 units it is about 5.77, so a screen 1080 high gives about 93.5 pixels per unit.
            // The lower bound on the distance avoids a division by zero when the camera sits on
            // the canvas.
            const float halfHeight = std::tan(camera_->fieldOfView * math::kDeg2Rad * 0.5f) * std::max(d, 1e-3f);
            worldToPixels_ = static_cast<float>(engine_.screen().height) / (2 * halfHeight);
        }
        Transform& root = canvas.transform();
        Walk(root, UiNode(root.object()), CanvasRect(canvas), 1);
    }

private:
    void Walk(Transform& t, const UiNode& node, const UiRect& rect, float alpha) {
        // Testing the object's own flag is enough: an inactive parent has already ended the walk
        // above its children.
        if (!t.object().activeSelf()) return;
        // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25.
        if (node.group && node.group->enabled()) alpha *= std::clamp(node.group->alpha, 0.0f, 1.0f);
        // Children can only lower alpha further, so the whole subtree is dropped. Written this way
        // round, the test catches NaN too.
        if (!(alpha > 0)) return;
        const bool image = node.image && node.image->enabled();
        const bool text = node.text && node.text->enabled();
        if (image || text) {
            const Mat4 m = toOutput_ * t.localToWorld();
            const Vec2 pivot = node.rect ? node.rect->pivot.value() : Vec2(0.5f);
            // An object may carry both an image and a text; imageFirst decides which one lies
            // beneath. Children follow over both.
            if (image && node.imageFirst) DrawImage(*node.image, pivot, m, rect, alpha);
            if (text) DrawText(*node.text, m, rect, alpha);
            if (image && !node.imageFirst) DrawImage(*node.image, pivot, m, rect, alpha);
        }
        for (Transform* child : t.children()) {
            // The rectangle is handed down the tree, which spares each element the climb back to
            // the canvas.
            const UiNode c(child->object());
            Walk(*child, c, c.RectIn(rect), alpha);
        }
    }

    void Emit(const std::shared_ptr<Texture>& tex, const Mat4& m, const std::vector<Vec2>& pts, const UiRect& uvRect,
              const Color& color) {
        std::vector<UiVertex> v;
        v.reserve(pts.size());
        for (const Vec2& p : pts) {
            // The uv follows from the point's place in the full rectangle, so a partial fill shows
            // the matching part of the sprite instead of squeezing it. In a rectangle 200 wide, a
            // point 100 from the left gets u = 0.5. The size must not be zero; DrawImage returns
            // before that.
            const Vec2 n = (p - uvRect.min) / uvRect.size;
            v.push_back({Vec3(m * Vec4(p, 0, 1)), {n.x, 1 - n.y}, color});  // texture rows run top down
        }
        out_.Add(tex, world_, v.data(), v.size(), depthTest_);
    }

    void DrawImage(const Image& image, const Vec2& pivot, const Mat4& m, UiRect r, float alpha) {
        Color color = image.color;
        color.a *= alpha;
        if (!(color.a > 0) || !(r.size.x > 0) || !(r.size.y > 0)) return;
        const Texture* sprite = image.sprite.get();
        // A sprite of zero width is treated like no sprite and draws plain colour.
        const std::shared_ptr<Texture> tex = sprite && sprite->width > 0 ? image.sprite.shared() : WhiteTexture();
        if (image.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
            const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
            Vec2 size = r.size;
            // Only the side that is too long shrinks. A sprite of aspect 2 in 300 x 100 becomes
            // 200 x 100, and a pivot of 0.5 then moves the left edge in by 50, so the pivot point
            // stays where it was.
            if (r.size.x / r.size.y > aspect) size.x = r.size.y * aspect;
            else size.y = r.size.x / aspect;
            r.min += (r.size - size) * pivot;
            r.size = size;
        }
        // The argument order matters: std::min returns its first argument when the comparison
        // fails, so NaN passes through to the test below instead of becoming a full image.
        float amount = image.fillMethod == Image::FillMethod::None ? 1 : std::min(image.fillAmount, 1.0f);
        if (!(amount > 0)) return;  // also NaN, from a ratio over a zero maximum

        std::vector<Vec2> pts;
        // A full turn takes the plain rectangle below, which needs no fan.
        if (image.fillMethod == Image::FillMethod::Radial360 && amount < 1) {
            RadialFan(r, amount, image.fillOrigin, image.fillClockwise, pts);
        } else {
            Vec2 lo = r.min, hi = r.max();
            if (image.fillMethod == Image::FillMethod::Horizontal) {
                // At a width of 200 and an amount of 0.25, origin 1 keeps the rightmost 50.
                if (image.fillOrigin == 1) lo.x = hi.x - r.size.x * amount;
                else hi.x = lo.x + r.size.x * amount;
            }
            pts = {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}};
        }
        Emit(tex, m, pts, r, color);
        if (labels_ && !world_ && color.a >= DrawnLabel::kCoverAlpha) {
            const Vec2 lo = ToScreen(m, r.min), hi = ToScreen(m, r.max());
            // A mirroring matrix can swap the corners, so they are sorted per axis first.
            const Vec2 a = glm::min(lo, hi), b = glm::max(lo, hi);
            // What of a label lies on the screen is what an image can cover.
            const Vec2 screen(static_cast<float>(engine_.screen().width), static_cast<float>(engine_.screen().height));
            for (DrawnLabel& l : *labels_) {
                // A label reaching from x = -50 to 200 counts from 0 here. One image has to hide
                // the whole visible part: two that cover half each do not mark it.
                const Vec2 seenLo = glm::max(l.min, Vec2(0)), seenHi = glm::min(l.max, screen);
                if (seenLo.x >= a.x && seenLo.y >= a.y && seenHi.x <= b.x && seenHi.y <= b.y) l.covered = true;
            }
        }
    }

    // An output point (screen pixels for overlay canvases, world units for world ones) on the screen.
    Vec2 ToScreen(const Mat4& m, const Vec2& local) const {
        const Vec3 out(m * Vec4(local, 0, 1));
        // Overlay output is in screen pixels already. Without a camera, world points have no
        // projection and pass through unchanged.
        if (!world_ || !camera_) return Vec2(out);
        return Vec2(camera_->WorldToScreenPoint(out, engine_.screen()));
    }

    void Measure(const Text& text, const Mat4& m, const std::vector<PlacedGlyph>& glyphs, Font& font, const Color& color) {
        if (glyphs.empty()) return;
        if (world_ && camera_) {
            // Behind the camera nothing shows.
            const Vec3 at(m * Vec4(glyphs[0].min, 0, 1));
            // The first glyph's corner stands for the whole label here.
            if (camera_->WorldToScreenPoint(at, engine_.screen()).z <= 0) return;
        }
        DrawnLabel l;
        l.path = text.object().path();
        l.text = text.text;
        l.world = world_;
        l.color = color;
        // Starts inside out, so the first corner replaces both bounds. All four corners are needed
        // because a rotated quad can have its extremes at any of them.
        Vec2 lo(1e9f), hi(-1e9f);
        for (const PlacedGlyph& g : glyphs)
            for (const Vec2 corner : {g.min, g.max, Vec2(g.min.x, g.max.y), Vec2(g.max.x, g.min.y)}) {
                const Vec2 p = ToScreen(m, corner);
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        l.min = lo;
        l.max = hi;
        // A capital's height, stood on the first glyph's foot.
        const Vec2 foot(glyphs[0].min.x, glyphs[0].min.y);
        // Measured between two projected points, so canvas scale, rotation and perspective are
        // included.
        l.capHeight = glm::distance(ToScreen(m, foot), ToScreen(m, foot + Vec2(0, font.CapHeight(text.fontSize))));
        if (text.outlineWidth > 0) {
            l.rim = text.outlineColor;
            l.rimWidth = glm::distance(ToScreen(m, foot), ToScreen(m, foot + Vec2(0, text.outlineWidth)));
        }
        labels_->push_back(l);
    }


    // Triangles from the centre to the rim, sweeping `amount` of a turn from the origin edge's
    // midpoint; angles are taken in the unit square, so corners sit at odd multiples of 45.
    static void RadialFan(const UiRect& r, float amount, int origin, bool clockwise, std::vector<Vec2>& pts) {
        static const Vec2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        // The double modulo brings any origin into 0..3, negatives too: -1 becomes 3 and 5 becomes
        // 1.
        const Vec2 d0 = kStart[((origin % 4) + 4) % 4];
        const Vec2 c = r.center(), half = r.size * 0.5f;
        auto rim = [&](float degrees) {
            const float a = degrees * math::kDeg2Rad * (clockwise ? -1.0f : 1.0f);
            const Vec2 d{d0.x * std::cos(a) - d0.y * std::sin(a), d0.x * std::sin(a) + d0.y * std::cos(a)};
            // Dividing by the larger component pushes the direction out to the edge of the unit
            // square. Counterclockwise from the bottom, 45 degrees gives (0.71, -0.71), which
            // becomes the corner (1, -1); `half` then stretches it to the rectangle.
            return c + d / std::max(std::abs(d.x), std::abs(d.y)) * half;
        };
        const float end = amount * 360;
        std::vector<float> angles{0};
        // Corners passed on the way need their own points, or a triangle would cut straight across
        // them. An amount of 0.5 ends at 180 and gives the angles 0, 45, 135, 180, hence three
        // triangles. The strict comparison avoids an empty triangle when the sweep ends on a
        // corner.
        for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
            if (corner < end) angles.push_back(corner);
        angles.push_back(end);
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            pts.push_back(c);
            pts.push_back(rim(angles[i]));
            pts.push_back(rim(angles[i + 1]));
        }
    }

    void DrawText(const Text& text, const Mat4& m, const UiRect& r, float alpha) {
        Color color = text.color;
        color.a *= alpha;
        if (!(color.a > 0) || text.text.empty() || !(text.fontSize > 0)) return;
        Font* font = BundledFont(engine_, text.bold);
        if (!font) return;
        // Bake at the size the glyphs show on screen.
        const float scale = glm::length(Vec3(m[1])) * (world_ ? worldToPixels_ : 1.0f);
        // The length of the matrix's y column is the output size of one canvas pixel. For an
        // overlay at scale 1.5, a font size of 20 bakes at 30.
        const float pixels = text.fontSize * scale;
        TextLayoutOptions o;
        o.fontSize = text.fontSize;
        o.alignment = text.alignment;
        o.wrap = text.wrap;
        o.lineSpacing = text.lineSpacing;
        // LayoutText must set this even when it places no glyphs, as it is dereferenced below. The
        // atlas may be dropped once another size is baked, so it is used up before any further
        // layout.
        const Font::Atlas* atlas = nullptr;
        const auto glyphs = LayoutText(*font, text.text, r.min, r.size, o,
                                       world_ ? WorldBakeSize(pixels) : static_cast<int>(std::lround(pixels)), atlas);
        if (text.outlineWidth > 0) {
            Color rim = text.outlineColor;
            rim.a *= alpha;
            // Eight shifted copies under the glyphs make the rim.
            const float w = text.outlineWidth;
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * math::kPi / 4;
                // The shift is applied in local space, before `m`, so the rim scales and turns
                // with the text. For a width of 2 the diagonal copies move by about 1.41 on each
                // axis.
                const Mat4 shifted = m * glm::translate(Mat4(1.0f), Vec3(std::cos(a) * w, std::sin(a) * w, 0));
                EmitGlyphs(out_, world_, shifted, *atlas, glyphs, rim, depthTest_);
            }
        }
        EmitGlyphs(out_, world_, m, *atlas, glyphs, color, depthTest_);
        if (labels_) Measure(text, m, glyphs, *font, color);
    }

    Engine& engine_;
    UiDrawList& out_;
    const Camera* camera_;
    // This and the next three fields are set anew by DrawCanvas for each canvas.
    bool world_ = false;
    bool depthTest_ = false;
    float worldToPixels_ = 1;
    Mat4 toOutput_{1.0f};
    // Borrowed from the caller; null means nothing is measured.
    std::vector<DrawnLabel>* labels_ = nullptr;
};
}  // namespace

namespace {
UiDrawList Build(Engine& engine, Scene& scene, const Camera* camera, const std::function<void(UiDrawList&)>& between,
                 std::vector<DrawnLabel>* labels) {
    UiDrawList out;
    UiSystem* ui = scene.FindSystem<UiSystem>();
    // Without a UI there is still the caller's own drawing to collect.
    if (!ui) {
        if (between) between(out);
        return out;
    }
    // Game code moved elements since the frame began: lay out again before reading.
    ui->Layout();
    // A copy, so the sort below leaves the system's own order alone.
    std::vector<Canvas*> canvases = ui->canvases();
    if (camera) {
        // World canvases are drawn without depth test, so the nearest must come last.
        const Vec3 eye = camera->transform().position();
        // Only the run of world canvases before the first overlay is sorted; this relies on the
        // system listing them ahead of the overlays.
        const auto firstOverlay = std::find_if(canvases.begin(), canvases.end(), [](const Canvas* c) {
            return c->renderMode == Canvas::RenderMode::Overlay;
        });
        // Farthest first: distances 5 and 12 are drawn as 12, then 5. Being stable, the sort keeps
        // the given order for canvases equally far away.
        std::stable_sort(canvases.begin(), firstOverlay, [&](const Canvas* a, const Canvas* b) {
            return glm::distance(a->transform().position(), eye) > glm::distance(b->transform().position(), eye);
        });
    }
    Builder builder(engine, out, camera);
    builder.MeasureInto(labels);
    // `between` runs exactly once, after the world canvases and beneath the overlays; with no
    // overlay it runs after the loop.
    bool betweenDone = false;
    for (Canvas* c : canvases) {
        if (!betweenDone && c->renderMode == Canvas::RenderMode::Overlay) {
            if (between) between(out);
            betweenDone = true;
        }
        builder.DrawCanvas(*c);
    }
    if (!betweenDone && between) between(out);
    return out;
}
}  // namespace

UiDrawList BuildUiDrawList(Engine& engine, Scene& scene, const Camera* camera,
                           const std::function<void(UiDrawList&)>& between) {
    return Build(engine, scene, camera, between, nullptr);
}

std::vector<DrawnLabel> MeasureLabels(Engine& engine, Scene& scene, const Camera* camera) {
    std::vector<DrawnLabel> labels;
    // The triangles are thrown away, but the full build is needed because covering depends on the
    // drawing order.
    Build(engine, scene, camera, {}, &labels);
    return labels;
}

// Both references are kept, so the engine and the list must outlive the pass.
DrawListGuiPass::DrawListGuiPass(Engine& engine, UiDrawList& out) : engine_(engine), out_(out) {}

void DrawListGuiPass::Box(const ScreenRect& rect, const Color& color) {
    if (!(color.a > 0) || !(rect.width > 0) || !(rect.height > 0)) return;
    // Immediate rectangles are measured from the top left, y down.
    const float top = static_cast<float>(engine_.screen().height) - rect.y;
    // On a screen 1080 high, a box at y = 100 with height 50 runs from 930 up to 980.
    const Vec3 a(rect.x, top - rect.height, 0), b(rect.x + rect.width, top - rect.height, 0),
        c(rect.x + rect.width, top, 0), d(rect.x, top, 0);
    const UiVertex v[6] = {{a, {0, 1}, color}, {b, {1, 1}, color}, {c, {1, 0}, color},
                           {a, {0, 1}, color}, {c, {1, 0}, color}, {d, {0, 0}, color}};
    out_.Add(WhiteTexture(), false, v, 6, false);
}

void DrawListGuiPass::Label(const ScreenRect& rect, const std::string& text, const TextStyle& style) {
    if (text.empty() || style.fontSize <= 0 || !(style.color.a > 0)) return;
    Font* font = BundledFont(engine_, false);
    if (!font) return;
    TextLayoutOptions o;
    o.fontSize = static_cast<float>(style.fontSize);
    o.alignment = style.alignment;
    // Immediate rectangles are measured from the top left, y down.
    const float height = static_cast<float>(engine_.screen().height);
    const Vec2 min{rect.x, height - rect.y - rect.height};
    const Font::Atlas* atlas = nullptr;
    // Immediate text is laid out in screen pixels, so the font size doubles as the bake size and
    // no transform is needed.
    const auto glyphs = LayoutText(*font, text, min, {rect.width, rect.height}, o, style.fontSize, atlas);
    EmitGlyphs(out_, false, Mat4(1.0f), *atlas, glyphs, style.color);
}
