/*
 * Turns anchors, pivot and size into a rectangle and keeps the element's Transform in step with
 * it. Sizes are not stored: LocalRectIn works them out from the parent's rectangle, which
 * parentRect and ElementRect find by climbing the hierarchy. Positions go through SyncIn, which
 * compares the anchor point with the one it saw last, so methods that need a current position call
 * Sync first.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/ui/internal/UiNode.h"
#include "platform/ui/internal/UiSystem.h"

UiRect ElementRect(const SceneObject& obj) {
    if (const Canvas* c = obj.Get<Canvas>(); c && c->isRoot()) return CanvasRect(*c);
    if (const RectTransform* r = obj.Get<RectTransform>()) return r->LocalRectIn(r->parentRect());
    return {};
}

bool ScreenToLocalPoint(const Transform& t, const Vec2& screenPoint, Vec2& local) {
    const Mat4 toLocal = t.worldToLocal();
    // Overlay world space is screen pixels: find the point of the element's plane (local z 0)
    // on the line through the screen point along world z.
    const Vec3 o = Vec3(toLocal * Vec4(screenPoint, 0, 1));
    const Vec3 dz = Vec3(toLocal * Vec4(0, 0, 1, 0));
    // The line runs parallel to the plane, so there is no single hit; `local` is left as it was.
    if (std::abs(dz.z) < 1e-12f) return false;
    // With o.z = 4 and dz.z = 2 the hit lies two dz back from o, where z is 0.
    local = Vec2(o - dz * (o.z / dz.z));
    return true;
}

void RectTransform::OnParentChanged() {
    // The canvas it went under lays it out again.
    for (Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->object().Get<Canvas>(); c && c->isRoot()) {
            if (auto* ui = scene().FindSystem<UiSystem>()) ui->CanvasChanged(*c);
            return;
        }
}

UiRect RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    return p ? ElementRect(p->object()) : UiRect{};
}

UiRect RectTransform::localRect() const { return ElementRect(object()); }

UiRect RectTransform::LocalRectIn(const UiRect& p) const {
    // In a parent 800 wide, anchors 0.25 to 0.75 and a sizeDelta of -20 give 800 * 0.5 - 20 = 380.
    const Vec2 size = p.size * (anchorMax.value() - anchorMin.value()) + sizeDelta.value();
    return {-pivot.value() * size, size};
}

UiRect RectTransform::rect() {
    Sync();
    UiRect r = localRect();
    r.min += Vec2(transform().localPosition());
    return r;
}

void RectTransform::Sync() {
    if (const Canvas* c = object().Get<Canvas>(); c && c->isRoot()) return;  // the canvas places itself
    SyncIn(parentRect());
}

void RectTransform::SyncIn(const UiRect& p) {
    // The pivot also picks the point between differing anchors: with p.min.x -400, width 800,
    // anchors 0 and 1 and pivot 0.25, x is -200.
    const Vec2 anchor = p.min + p.size * (anchorMin.value() + (anchorMax.value() - anchorMin.value()) * pivot.value());
    Transform& t = transform();
    Transform* parent = t.parent();
    Vec3 local = t.localPosition();
    if (!placed_) {
        local.x = anchor.x + anchoredPosition_.x;
        local.y = anchor.y + anchoredPosition_.y;
        t.SetLocalPosition(local);
        placed_ = true;
    } else if (anchor != lastAnchorPoint_ && parent == lastParent_.get()) {
        // Keep the offset from the anchor point; a new parent keeps the transform instead.
        local.x += anchor.x - lastAnchorPoint_.x;
        local.y += anchor.y - lastAnchorPoint_.y;
        t.SetLocalPosition(local);
    }
    // Recorded on every path, so the next call measures from here. After a change of parent the
    // transform stays put and only the offset is worked out anew.
    lastAnchorPoint_ = anchor;
    lastParent_ = parent;
    anchoredPosition_ = Vec2(t.localPosition()) - anchor;
}

Vec2 RectTransform::anchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vec2& a) {
    Sync();
    Vec3 local = transform().localPosition();
    // Counts from the anchor point Sync has just refreshed; z is kept.
    local.x = lastAnchorPoint_.x + a.x;
    local.y = lastAnchorPoint_.y + a.y;
    transform().SetLocalPosition(local);
    anchoredPosition_ = a;
}

void RectTransform::WorldCorners(Vec3 out[4]) {
    Sync();
    const UiRect r = localRect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.min.x, r.min.y, 0});
    out[1] = t.TransformPoint({r.min.x, r.max().y, 0});
    out[2] = t.TransformPoint({r.max().x, r.max().y, 0});
    out[3] = t.TransformPoint({r.max().x, r.min.y, 0});
}

bool RectTransform::ScreenToLocal(const Vec2& screenPoint, Vec2& local) {
    Sync();
    return ScreenToLocalPoint(transform(), screenPoint, local);
}

void RectTransform::Fields(FieldVisitor& f) {
    BD_FIELDS(f, anchorMin, anchorMax, pivot, sizeDelta);
    // Once placed, the transform is the truth: a dump shows it, a written value moves it.
    if (placed_) Sync();
    // An unplaced element only stores a written value, which the first SyncIn then uses.
    const Vec2 before = anchoredPosition_;
    f.Field("anchoredPosition", anchoredPosition_);
    if (placed_ && anchoredPosition_ != before) SetAnchoredPosition(anchoredPosition_);
}
