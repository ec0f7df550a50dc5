/*
 * Small components that keep the character, world signs and overlay panels readable as the camera
 * and screen change. Most work afresh each frame from the current camera, screen or player, and
 * several write only when the result differs. OpeningView instead runs in two steps: it places its
 * rig once, then gives up that rig's priority at the first input.
 */
#include "game/hud/Readability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "game/economy/Tree.h"
#include "game/player/Player.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"

void CanopyFade::OnFrame() {
    const Camera* camera = Camera::Main(scene());
    const Player* player = Player::Instance.get();
    float want = 1;
    if (camera && player) {
        const Vec3 eye = camera->transform().position();
        const Vec3 body = player->transform().position() + Vec3(0, 1, 0);
        const Vec3 canopy = transform().position() + Vec3(0, height, 0);
        const Vec3 line = body - eye;
        // t is the nearest point to the canopy on the line of sight, 0 at the eye and 1 at the
        // body. A canopy abreast of a point 6 units along a 10 unit line gives 0.6, and fades if
        // it is closer than radius to that point.
        const float t = std::clamp(glm::dot(canopy - eye, line) / std::max(glm::dot(line, line), 1e-6f), 0.0f, 1.0f);
        // Only a canopy short of the character hides it.
        if (t < 0.98f && glm::distance(eye + line * t, canopy) < radius) want = fadedAlpha;
    }
    // Real time keeps the fade going while the game's clock is stopped. The 0.1 s cap limits a
    // slow frame to a step of 0.6 at speed 6, and the min and max below stop exactly at the
    // target, so the materials are left alone once it is reached.
    const float step = speed * std::min(0.1f, time().unscaledFrameTime());
    const float next = _alpha < want ? std::min(want, _alpha + step) : std::max(want, _alpha - step);
    if (next == _alpha) return;
    _alpha = next;
    for (MeshRenderer* r : object().GetAllInChildren<MeshRenderer>(true))
        if (Material* m = r->material()) m->color.a = _alpha >= 0.999f ? 1.0f : _alpha;
}

void PopupSpread::OnFirstFrame() {
    // Game time picks the side: popups a moment apart land apart, and the shared random
    // generator (the level's trees and waves) is left alone.
    const float side = std::sin(static_cast<float>(time().gameTime()) * 9.7f);
    Vec3 p = transform().position();
    // The sine keeps the shift within width either side. With width 0.6, popups at 1.0 s and 1.1 s
    // move by about -0.16 and -0.57.
    p.x += side * width;
    transform().SetPosition(p);
}

void ScreenFit::Fit() {
    RectTransform* rect = object().Get<RectTransform>();
    if (!rect) return;
    const UiRect parent = rect->parentRect();
    const Vec2 size = rect->localRect().size;
    // Waits for a layout with real sizes; written as !(x > 0), the test turns away NaN too.
    if (!(size.x > 0) || !(size.y > 0) || !(parent.size.x > 0)) return;
    // A 500 by 600 panel in a 400 by 800 parent, with margin 40 and top 100, gets min(1, 0.64,
    // 1.17) = 0.64 and moves by -50. The floor of 0.1 below covers margins larger than the parent.
    const float s = std::min({1.0f, (parent.size.x - 2 * margin) / size.x, (parent.size.y - top - bottom) / size.y});
    const float k = std::max(0.1f, s);
    if (transform().localScale() != Vec3(k, k, 1)) transform().SetLocalScale(Vec3(k, k, 1));
    const Vec2 at(0, (bottom - top) * 0.5f);
    if (rect->anchoredPosition() != at) rect->SetAnchoredPosition(at);
}

void UnderCards::OnFrame() {
    bool covered = false;
    for (const Ref<SceneObject>& card : cards)
        if (const SceneObject* c = card.get(); c && c->activeInHierarchy()) covered = true;
    CanvasGroup* group = object().Get<CanvasGroup>();
    if (!group) group = &object().Add<CanvasGroup>();
    // Written every frame, so this component owns the group's alpha and a value set elsewhere does
    // not last.
    group->alpha = covered ? 0.0f : 1.0f;
}

void LabelFloor::OnFirstFrame() {
    // The sign's own scale is kept before any growth; later frames multiply this and not the
    // current scale, so growth cannot build up.
    _scale = transform().localScale();
    const Canvas* canvas = object().Get<Canvas>();
    const float units = canvas ? canvas->unitsPerPixel : 0.01f;
    _cap = 0;
    for (const Text* t : object().GetAllInChildren<Text>(true)) {
        std::shared_ptr<Font> font;
        try {
            font = Font::Bundled(engine().assets().root(), t->bold);
        } catch (const std::exception&) {
            return;  // no font: the text is not drawn either
        }
        // Dividing by the sign's scale gives the height at sign scale 1, which OnLateFrame
        // multiplies by _scale.y.
        const float cap = font->CapHeight(t->fontSize) * units * std::abs(t->transform().lossyScale().y) /
                          std::max(1e-6f, std::abs(transform().lossyScale().y));
        if (cap > 0 && (_cap == 0 || cap < _cap)) _cap = cap;
    }
}

void LabelFloor::OnLateFrame() {
    const Camera* camera = Camera::Main(scene());
    if (!camera || !(_cap > 0)) return;
    const Screen& s = engine().screen();
    // The sign's own height of a capital, at its own scale, as the camera sees it now.
    const Vec3 at = transform().position();
    const Vec3 up = transform().rotation() * Vec3(0, 1, 0) * (_cap * std::abs(_scale.y));
    const Vec3 a = camera->WorldToScreenPoint(at, s), b = camera->WorldToScreenPoint(at + up, s);
    // A point at or behind the camera has no usable projection, so the sign keeps its last scale.
    if (a.z <= 0 || b.z <= 0) return;
    const float shown = glm::length(Vec2(b) - Vec2(a));
    // With the defaults, capitals shown 10 pixels tall grow 1.25 times, 2 pixels stop at 2.5 and
    // 25 pixels stay at 1. The inner max keeps the upper bound from falling below the lower, which
    // std::clamp requires.
    const float k = shown > 1e-3f ? std::clamp(minCap / shown, 1.0f, std::max(1.0f, maxGrowth)) : 1.0f;
    const Vec3 want = _scale * k;
    if (glm::length(want - transform().localScale()) > 1e-4f) transform().SetLocalScale(want);
}

void OrientationAnchor::Fit() {
    RectTransform* rect = object().Get<RectTransform>();
    if (!rect) return;
    const Screen& s = engine().screen();
    // A square screen counts as portrait, here and in ViewFit.
    const Vec2 a = s.width > s.height ? landscape : portrait;
    if (rect->anchorMin != a || rect->anchorMax != a) rect->anchorMin = rect->anchorMax = a;
}

void ViewFit::Fit() {
    Camera* camera = object().Get<Camera>();
    if (!camera) return;
    const Screen& s = engine().screen();
    camera->fieldOfView = s.width > s.height ? landscapeFieldOfView : portraitFieldOfView;
}

void FollowAhead::OnFrame() {
    if (const Player* player = Player::Instance.get()) transform().SetPosition(player->transform().position() + offset);
}

void OpeningView::OnFrame() {
    VirtualCamera* r = rig.get();
    if (!r || _done) return;
    const Input& in = engine().input();
    const bool engaged = in.pointerDown() || in.pointerHeld() || in.key("w") || in.key("a") || in.key("s") ||
                         in.key("d") || in.key("up") || in.key("down") || in.key("left") || in.key("right");
    // Input counts only once the view is placed; a key still held then hands over on the next
    // frame.
    if (engaged && _placed) {
        _done = true;
        r->priority = -1;
        return;
    }
    if (_placed) return;
    const Player* player = Player::Instance.get();
    Transform* f = focus.get();
    const Camera* camera = Camera::Main(scene());
    if (!player || !f || !camera) return;
    const Screen& s = engine().screen();
    const Vec3 body = player->transform().position();
    const Vec3 at = body + (s.width < s.height ? portraitLead : Vec3(0));
    // The tree nearest the character, the one the guide leads to first.
    const Tree* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const Tree* t : scene().FindAll<Tree>()) {
        const float d = glm::distance(t->transform().position(), body);
        if (!t->IsDead && d < best) best = d, nearest = t;
    }
    if (!nearest) return;  // the trees come on the game manager's first frame
    const Vec3 tree = nearest->transform().position();
    // The view centres on the character (or its lead); the rig stands back until the tree fits
    // across and along the screen too.
    f->SetPosition(at);
    // At distance D the view reaches D * tanV * aspect to each side. With a 60 degree field,
    // aspect 0.5 and a tree 3 units aside plus margin 2, that asks for 5 / 0.289, about 17.3. The
    // rig never comes closer than its own offset.
    const float aspect = static_cast<float>(s.width) / static_cast<float>(std::max(1, s.height));
    const float tanV = std::tan(camera->fieldOfView * math::kDeg2Rad * 0.5f);
    const float across = std::abs(tree.x - at.x) + margin;
    const float along = std::abs(tree.z - at.z) + margin;
    const float distance = std::max({glm::length(r->offset), across / (tanV * aspect), along / (tanV * 0.8f)});
    if (glm::length(r->offset) > 1e-3f) r->offset = glm::normalize(r->offset) * distance;
    // Height stands for how much a view looking down shows.
    if (VirtualCamera* w = wider.get(); w && w->offset.y > 1e-3f && w->offset.y < r->offset.y * widerBy)
        w->offset *= r->offset.y * widerBy / w->offset.y;
    _placed = true;
}
