#include "platform/base/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace math {

Quat FromEuler(const Vec3& d) {
    const Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    if (std::fabs(a) < 1e-4f) a = 0.0f;
    return a;
}

Vec3 ToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Matrix of R = Ry * Rx * Rz; pull the angles back out of it.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float len = glm::length(forwardIn);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: pick any right axis.
        r = glm::cross(Vec3(0, 0, 1), f);
        if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const Quat& a, const Quat& b) {
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return std::acos(std::min(d, 1.0f)) * 2.0f * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float angle = AngleBetween(from, to);
    if (angle <= maxDegrees || angle < 1e-6f) return to;
    if (maxDegrees <= 0) return from;
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

float AddRepeatedly(float t, float d, uint64_t n) {
    // Between two powers of two the floats lie on an even grid, and every sum rounds to the
    // grid the same way: by a fixed number of grid steps, except that a sum halfway between two
    // points rounds to the even one, after which the steps are fixed too. So once two sums in a
    // row start and end inside one such band, the rest of the band goes in one multiplication.
    if (!(d > 0) || !(t >= 0)) {
        for (; n > 0; --n) t += d;
        return t;
    }
    int inBand = 0;  // sums in a row that started and ended in the band of t
    while (n > 0) {
        int band;
        std::frexp(t, &band);
        const float next = t + d;
        --n;
        if (next == t) return t;  // too small to change it, now and from now on
        int nextBand;
        std::frexp(next, &nextBand);
        inBand = nextBand == band && t > 0 ? inBand + 1 : 0;
        const float step = next - t;  // exact: both lie on the band's grid
        t = next;
        if (inBand < 2 || n == 0) continue;
        const double top = std::ldexp(1.0, band);
        const double grid = static_cast<double>(std::nextafter(t, std::numeric_limits<float>::infinity())) - t;
        // Sums that start at or below top - grid - d land on the grid below top.
        const double room = top - grid - static_cast<double>(d) - static_cast<double>(t);
        if (room < 0) continue;
        const uint64_t jump = std::min<uint64_t>(n, static_cast<uint64_t>(room / step) + 1);
        t = static_cast<float>(static_cast<double>(t) + static_cast<double>(jump) * step);
        n -= jump;
        inBand = 0;
    }
    return t;
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxDistance || len < 1e-9f) return to;
    return from + d / len * maxDistance;
}

}  // namespace math
