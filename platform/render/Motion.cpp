/*
 * Builds decorative motions and turns one into a world-space rotation for a given game time,
 * keeping no state between calls.
 */
#include "platform/render/Motion.h"

#include <cmath>

Motion Motion::Sway(Transform& pivot, float ampX, float rateX, float ampY, float rateY) {
    Motion m;
    m.kind = Kind::Sway;
    m.pivot = &pivot;
    m.ampX = ampX, m.rateX = rateX, m.ampY = ampY, m.rateY = rateY;
    return m;
}

Motion Motion::Spin(Transform& pivot, float degreesPerSecond, float phase) {
    Motion m;
    m.kind = Kind::Spin;
    m.pivot = &pivot;
    m.degreesPerSecond = degreesPerSecond;
    m.phase = phase;
    return m;
}

Quat MotionTurn(const Motion& m, const Quat& pivotRotation, double t) {
    switch (m.kind) {
        case Motion::Kind::None: return Quat(1, 0, 0, 0);
        case Motion::Kind::Sway: {
            const float x = m.ampX * static_cast<float>(std::sin(t * m.rateX)) * math::kDeg2Rad;
            const float y = m.ampY * static_cast<float>(std::sin(t * m.rateY)) * math::kDeg2Rad;
            const Quat own = glm::angleAxis(y, Vec3(0, 1, 0)) * glm::angleAxis(x, Vec3(1, 0, 0));
            // The sway is built in the pivot's own axes; wrapping it in the pivot's rotation and
            // its inverse expresses the same turn in world axes.
            return pivotRotation * own * glm::inverse(pivotRotation);
        }
        case Motion::Kind::Spin:
            // At 90 degrees per second with phase 30, t = 2 gives 210 degrees.
            return glm::angleAxis((m.degreesPerSecond * static_cast<float>(t) + m.phase) * math::kDeg2Rad, Vec3(0, 1, 0));
    }
    return Quat(1, 0, 0, 0);
}
