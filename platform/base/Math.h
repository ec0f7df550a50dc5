#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colours are RGBA in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// The world is left-handed as seen on screen: +x right, +y up, +z forward (away from a camera
// that looks north). Rotations use Euler angles in degrees applied in the order Z, X, Y.
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};

Quat FromEuler(const Vec3& degrees);
Vec3 ToEuler(const Quat& q);  // each angle in [0, 360)
// Rotation whose forward axis points along `forward`, keeping `up` as close as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Turns `from` towards `to` by at most `maxDegrees`; exactly `to` when closer than that.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float AngleBetween(const Quat& a, const Quat& b);  // degrees
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance);
// `t` with `d` added `n` times, rounded after every addition as a loop of `t += d` rounds it,
// to the last bit, in a few steps per power of two; t >= 0, d > 0.
float AddRepeatedly(float t, float d, uint64_t n);
}  // namespace math
