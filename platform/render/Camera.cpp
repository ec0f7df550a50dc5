/*
 * Picks the scene's main camera, builds its view and projection matrices, and converts between
 * screen pixels and world points. Both conversions use the same pinhole geometry, so each undoes
 * the other unless the depth is close to zero. In the late frame step the main camera hands its
 * pose to the director, with its pose offset taken off first and put back afterwards.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/internal/RenderRegistry.h"

// Disabled, dying and inactive cameras are passed over; the result is null when none is left.
Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : RenderRegistry::All<Camera>(scene)) {
        if (!c->enabled() || c->destroyPending() || !c->object().activeInHierarchy()) continue;
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

// Only position and rotation go in, so the object's scale does not stretch the view.
Mat4 Camera::ViewMatrix() const {
    const Mat4 pose = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Camera space looks along +z, so the projection is the left-handed one.
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screenPoint, const Screen& screen) const {
    const float w = static_cast<float>(screen.width > 0 ? screen.width : 1);
    const float h = static_cast<float>(screen.height > 0 ? screen.height : 1);
    const float halfHeight = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
    // At 800x600 with a field of view of 60, the point (600, 300, 10) has ndcX = 0.5, ndcY = 0 and
    // halfHeight = 0.577, so local = (3.85, 0, 10).
    const float ndcX = 2 * screenPoint.x / w - 1, ndcY = 2 * screenPoint.y / h - 1;
    const Vec3 local(ndcX * halfHeight * (w / h) * screenPoint.z, ndcY * halfHeight * screenPoint.z, screenPoint.z);
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, const Screen& screen) const {
    const float w = static_cast<float>(screen.width > 0 ? screen.width : 1);
    const float h = static_cast<float>(screen.height > 0 ? screen.height : 1);
    const float halfHeight = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    // A point in the camera's own plane has no screen position; keep it finite.
    const float z = std::fabs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
    const float ndcX = local.x / (z * halfHeight * (w / h)), ndcY = local.y / (z * halfHeight);
    // The true depth is returned, so a negative z marks a point behind the camera.
    return {(ndcX + 1) * 0.5f * w, (ndcY + 1) * 0.5f * h, local.z};
}

void Camera::OnCreate() { RenderRegistry::Join(*this); }

void Camera::SetPoseOffset(const Vec3& offset) {
    // Moves by the change only: going from a shift of 1 to 3 adds 2.
    transform().SetPosition(transform().position() + offset - poseOffset_);
    poseOffset_ = offset;
}

void Camera::OnLateFrame() {
    if (Main(scene()) != this) return;
    // The director works on the rig's own pose; the offset goes back on after it.
    const Vec3 offset = poseOffset_;
    SetPoseOffset(Vec3(0));
    director_.Update(*this, time().frameTime());
    SetPoseOffset(offset);
}
