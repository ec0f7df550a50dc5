#pragma once
#include "platform/core/Object.h"

// An axis-aligned rectangle; `min` is the bottom-left corner.
struct UiRect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    bool Contains(const Vec2& p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

// The rectangle an object offers as an element, relative to its origin: its RectTransform's,
// the canvas area on a root canvas object, else an empty rectangle at the origin.
UiRect ElementRect(const SceneObject& obj);
// A screen point (pixels, bottom-left) on the plane of an overlay element, in its local
// space. False when the element's plane is seen edge-on.
bool ScreenToLocalPoint(const Transform& t, const Vec2& screenPoint, Vec2& local);

// Writes of the fields a layout works from (anchors, sizes, canvases' settings).
struct LayoutEdits {
    static inline uint64_t count = 0;
};
template <class T>
using LayoutField = Watched<T, LayoutEdits>;

// The rectangle of an on-screen element, laid out in its parent's rectangle (the parent
// element, or the canvas area). Units are canvas pixels, y up.
//
// The object's Transform is the truth for where the element is. Anchors pick a point (or an
// area) of the parent's rectangle; `anchoredPosition` is the pivot's offset from that anchor
// point and is always read back from the transform's local position. The layout writes the
// transform only when the anchor point moves: on the first layout (the `anchoredPosition`
// field of the scene data places the element), and when the anchors, the pivot or the
// parent's rectangle change (a screen resize, a resized parent, a new parent); it then keeps
// the anchored position. So game code may freely move elements through their transform (in an
// overlay canvas, SetPosition({px, py, 0}) puts the pivot on that screen pixel) or through
// SetAnchoredPosition, and read back what it wrote. The first layout runs when the element is
// created, so an element instantiated at a position is moved to its anchored position: move it
// after instantiating.
class RectTransform final : public Component {
public:
    // Corners of the anchor area in the parent's rectangle, 0..1 per axis. (These fields are
    // watched, see Watched: the interface is laid out again only once one was written.)
    LayoutField<Vec2> anchorMin = Vec2{0.5f, 0.5f};
    LayoutField<Vec2> anchorMax = Vec2{0.5f, 0.5f};
    // The point of the own rectangle the transform stands on, 0..1 per axis.
    LayoutField<Vec2> pivot = Vec2{0.5f, 0.5f};
    // Size minus the anchor area's size (with equal anchors: the size itself).
    LayoutField<Vec2> sizeDelta = Vec2{100, 100};

    Vec2 anchoredPosition();
    void SetAnchoredPosition(const Vec2& p);

    // The rectangle relative to the own pivot, in local units.
    UiRect localRect() const;
    // The same, given the parent's rectangle (walks over a tree pass it down).
    UiRect LocalRectIn(const UiRect& parent) const;
    // The rectangle in the parent's local space.
    UiRect rect();
    // The parent's rectangle in its local space (the canvas area under a canvas; an empty
    // rectangle at the origin when the parent is neither).
    UiRect parentRect() const;
    // World positions of the corners: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(Vec3 out[4]);
    // A screen point (pixels, bottom-left) in this element's local space (overlay canvases).
    bool ScreenToLocal(const Vec2& screenPoint, Vec2& local);

    // Brings the transform in line with the anchors (see above); the UI system calls it every
    // frame, readers above call it for their own element.
    void Sync();
    void SyncIn(const UiRect& parent);

    void OnCreate() override { Sync(); }
    void OnParentChanged() override;
    void Fields(FieldVisitor& f) override;

private:
    Vec2 anchoredPosition_{0, 0};
    Vec2 lastAnchorPoint_{0, 0};
    Ref<Transform> lastParent_;
    bool placed_ = false;
};
