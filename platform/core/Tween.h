#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Handle.h"

class Transform;
class Random;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack };
float ApplyEase(Ease ease, float t);

// Identifies a running tween; zero is none.
struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Transform tweens of one scene, advanced once per frame on scaled frame time (a time scale of 0
// holds them) and dropped when their target is gone. A tween starts from its target's state when
// it is started; its first update is the one of the frame it was started in (or the next frame,
// when started after the update), and a duration of 0 jumps to the end there.
// Tweens on the same target do not replace each other: both run, and the one started later
// wins each frame they overlap. Kill the earlier one to hand over cleanly.
class Tweens {
public:
    static constexpr Ease kDefaultEase = Ease::OutQuad;

    TweenHandle ScaleTo(Transform& target, const Vec3& to, float duration, Ease ease = kDefaultEase);
    // Shakes the local scale about its value at the start and ends exactly on it. Strength is
    // the largest offset, vibrato the shakes per second, randomness how far each shake's
    // direction may turn from the reverse of the last one (degrees, 0-180); fadeOut shrinks the
    // shakes towards the end.
    TweenHandle ShakeScale(Transform& target, float duration, float strength, int vibrato = 10,
                           float randomness = 90, bool fadeOut = true);
    // Turns the local (or world) rotation by Euler angles relative to its angles at the start:
    // the angles move from start to start + degrees, so (0, 360, 0) goes once around and ends
    // where it began.
    TweenHandle RotateBy(Transform& target, const Vec3& degrees, float duration, bool local,
                         Ease ease = Ease::Linear);

    void Kill(TweenHandle h);
    void KillAllOn(const Transform& target);
    bool IsRunning(TweenHandle h) const;
    size_t running() const { return tweens_.size(); }

    // Once per frame, after the timed routines.
    void Update(float dt, Random& random);
    void Clear() { tweens_.clear(); }

private:
    enum class Kind { Scale, Shake, Rotate };
    struct Tween {
        uint64_t id = 0;
        Kind kind = Kind::Scale;
        Ref<Transform> target;
        float duration = 0;
        double elapsed = 0;
        Ease ease = Ease::Linear;
        Vec3 to{0};  // scale: the end value; rotate: the angles to turn by
        bool local = true;
        float strength = 0, randomness = 0;
        int vibrato = 0;
        bool fadeOut = true;
        // Taken when the tween is started.
        Vec3 fromScale{1};
        Quat fromRotation{1, 0, 0, 0};
        Vec3 fromAngles{0};
        std::vector<Vec3> shakePoints;  // offsets it passes through, 0 at both ends; made at the first update
    };
    TweenHandle Add(Tween t);
    static void MakeShake(Tween& t, Random& random);
    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
};
