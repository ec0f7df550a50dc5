#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class Transform;
class Random;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };
float ApplyEase(Ease ease, float t);

// Identifies a running tween; zero is none.
struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Transform tweens of one scene, advanced once per frame on scaled frame time and dropped when
// their target is gone.
class Tweens {
public:
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    TweenHandle ScaleTo(Transform& target, const Vec3& to, float duration, Ease ease = kDefaultEase);
    // Shakes the local scale about its value at the start; strength is the largest offset,
    // vibrato the shakes per second, randomness the spread of directions in degrees (0-180).
    TweenHandle ShakeScale(Transform& target, float duration, float strength, int vibrato = 10,
                           float randomness = 90, bool fadeOut = true);
    // Turns by Euler angles relative to the rotation at the start. The full angle is turned
    // even beyond 360 degrees.
    TweenHandle RotateBy(Transform& target, const Vec3& degrees, float duration, bool local,
                         Ease ease = Ease::Linear);

    void Kill(TweenHandle h);
    void KillAllOn(const Transform& target);
    bool IsRunning(TweenHandle h) const;
    size_t running() const { return tweens_.size(); }

    void Update(float dt, Random& random);
    void Clear() { tweens_.clear(); }

private:
    enum class Kind { Scale, Shake, Rotate };
    struct Tween {
        uint64_t id;
        Kind kind;
        Ref<Transform> target;
        float duration, elapsed = 0;
        Ease ease;
        Vec3 from{}, to{};
        Quat startRotation{1, 0, 0, 0};
        bool local = true;
        float strength = 0, randomness = 0;
        int vibrato = 0;
        bool fadeOut = true;
        bool started = false;
        Vec3 shakeDir{0};
        int shakeIndex = -1;
    };
    TweenHandle Add(Tween t);
    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
};
