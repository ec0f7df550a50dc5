#pragma once
#include "platform/base/Math.h"
#include "platform/core/Scene.h"

class Transform;

// Where the world puts things on the screen, for marks drawn over it.
namespace screenpoint {

// A world point in screen pixels (bottom-left); false when there is no main camera or the
// point lies behind it.
bool FromWorld(const Scene& scene, const Vec3& world, Vec2& out);

// The rectangle of the screen that marks may use: the screen less `margin` pixels round it and
// `top` more pixels at the top (the chips).
struct Area {
    Vec2 min, max;
    bool Contains(const Vec2& p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};
Area Usable(const Scene& scene, float margin, float top);

// The part of the screen where the player sees the world uncovered: the screen less a margin
// round it and the band of chips at the top. The level's wave alert, whose edge arrows point at
// what lies outside it, says how wide they are (in pixels); without one it is the whole screen.
struct ClearView final : public SceneSystem {
    explicit ClearView(Scene&) {}
    float margin = 0;
    float top = 0;
    float scale = 1;  // pixels per layout unit of the interface
};
Area ClearArea(const Scene& scene);
// A world point shows in the clear area (in front of the camera).
bool InClearView(const Scene& scene, const Vec3& world);

// Puts an edge arrow on the border of `area`, on the line from its centre towards `target`
// (a screen point, or a point behind the camera mirrored), and turns it to point that way.
void PlaceEdgeArrow(Transform& arrow, const Area& area, const Vec2& target, bool behind);

// Screen pixels per layout unit of overlay element `t` (its canvas's scale).
float Scale(const Transform& t);

}  // namespace screenpoint
