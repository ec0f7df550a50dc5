#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

Camera* Camera::Main(const Scene& scene) {
    Camera* first = nullptr;
    for (Camera* c : scene.FindAll<Camera>()) {
        if (!c->enabled()) continue;
        if (c->isMain) return c;
        if (!first) first = c;
    }
    return first;
}

Mat4 Camera::ViewMatrix() const {
    const Vec3 p = transform().position();
    return glm::lookAtLH(p, p + transform().forward(), transform().up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, aspect, nearClip, farClip);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s, const Screen& screen) const {
    const float w = static_cast<float>(std::max(screen.width, 1)), h = static_cast<float>(std::max(screen.height, 1));
    const float halfH = s.z * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const float halfW = halfH * w / h;
    const Vec3 ndc(2 * s.x / w - 1, 2 * s.y / h - 1, 0);
    const Transform& t = transform();
    return t.position() + t.forward() * s.z + t.right() * (ndc.x * halfW) + t.up() * (ndc.y * halfH);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, const Screen& screen) const {
    const Transform& t = transform();
    const Vec3 d = world - t.position();
    const float z = glm::dot(d, t.forward());
    const float w = static_cast<float>(std::max(screen.width, 1)), h = static_cast<float>(std::max(screen.height, 1));
    if (std::fabs(z) < 1e-6f) return {0, 0, 0};
    const float halfH = z * std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
    const float halfW = halfH * w / h;
    const float nx = glm::dot(d, t.right()) / halfW, ny = glm::dot(d, t.up()) / halfH;
    return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, z};
}
void Camera::OnLateFrame() {}
