/*
 * Turns world points into screen pixels and lays out the marks that point at them. The clear area
 * comes from the scene's ClearView when it has one, and both the visibility test and the edge
 * arrows work on such rectangles.
 */
#include "game/common/ScreenPoint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace screenpoint {

bool FromWorld(const Scene& scene, const Vec3& world, Vec2& out) {
    const Camera* camera = Camera::Main(scene);
    if (!camera) return false;
    const Vec3 p = camera->WorldToScreenPoint(world, scene.engine().screen());
    // `out` is filled even when the point lies behind the camera, which lets a caller pass it on
    // to PlaceEdgeArrow with `behind` set.
    out = Vec2(p.x, p.y);
    return p.z > 0;
}

Area Usable(const Scene& scene, float margin, float top) {
    const Screen& s = scene.engine().screen();
    return {Vec2(margin, margin), Vec2(static_cast<float>(s.width) - margin, static_cast<float>(s.height) - margin - top)};
}

Area ClearArea(const Scene& scene) {
    const ClearView* view = scene.FindSystem<ClearView>();
    return Usable(scene, view ? view->margin : 0, view ? view->top : 0);
}

bool InClearView(const Scene& scene, const Vec3& world) {
    Vec2 p;
    return FromWorld(scene, world, p) && ClearArea(scene).Contains(p);
}

void PlaceEdgeArrow(Transform& arrow, const Area& area, const Vec2& target, bool behind) {
    const Vec2 centre = (area.min + area.max) * 0.5f;
    Vec2 d = target - centre;
    // Behind the camera the projection comes out mirrored.
    if (behind) d = -d;
    // A target right at the centre has no direction, so the arrow points up.
    if (glm::length(d) < 1e-3f) d = Vec2(0, 1);
    const Vec2 half = (area.max - area.min) * 0.5f;
    // The smaller factor meets the border first. With half = (400, 300) and d = (800, 300), the
    // factors are 0.5 and 1, so the arrow sits at centre + (400, 150).
    const float k = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e9f,
                             std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e9f);
    const Vec2 at = centre + d * k;
    arrow.SetPosition(Vec3(at.x, at.y, 0));
    // The arrow's art points up (+y).
    const float angle = std::atan2(d.y, d.x) - math::kPi / 2;
    arrow.SetRotation(glm::angleAxis(angle, Vec3(0, 0, 1)));
}

float Scale(const Transform& t) { return std::abs(t.lossyScale().x); }

}  // namespace screenpoint
