/*
 * Animates the scale and rotation of transforms over time. ScaleTo, ShakeScale and RotateBy fill
 * in a record and hand it to Add, which captures the target's present state and appends the record
 * to one shared list. Update walks that list in start order, so a later tween on the same target
 * writes last. It computes poses from the captured start rather than the current pose, then
 * removes entries that have finished or lost their target.
 */
#include "platform/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Random.h"

// Input is clamped to 0..1, but the result can leave that range: OutBack at 0.5 gives about 1.09,
// so a scale briefly passes its end value.
float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// `local` must be set before this call, because it picks which rotation is captured. Ids start at
// 1, so a default handle matches no tween.
TweenHandle Tweens::Add(Tween t) {
    const Transform& tr = *t.target;
    t.fromScale = tr.localScale();
    t.fromRotation = t.local ? tr.localRotation() : tr.rotation();
    t.fromAngles = math::ToEuler(t.fromRotation);
    t.id = nextId_++;
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

TweenHandle Tweens::ScaleTo(Transform& target, const Vec3& to, float duration, Ease ease) {
    Tween t;
    t.kind = Kind::Scale;
    t.target = &target;
    t.duration = duration;
    t.ease = ease;
    t.to = to;
    return Add(std::move(t));
}

TweenHandle Tweens::ShakeScale(Transform& target, float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
    Tween t;
    t.kind = Kind::Shake;
    t.target = &target;
    t.duration = duration;
    t.strength = strength;
    t.vibrato = std::max(1, vibrato);
    t.randomness = std::clamp(randomness, 0.0f, 180.0f);
    t.fadeOut = fadeOut;
    return Add(std::move(t));
}

TweenHandle Tweens::RotateBy(Transform& target, const Vec3& degrees, float duration, bool local, Ease ease) {
    Tween t;
    t.kind = Kind::Rotate;
    t.target = &target;
    t.duration = duration;
    t.ease = ease;
    t.to = degrees;
    t.local = local;
    return Add(std::move(t));
}

// The target stays at the last pose written; an unknown or finished id does nothing.
void Tweens::Kill(TweenHandle h) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.id == h.id; });
}

void Tweens::KillAllOn(const Transform& target) {
    std::erase_if(tweens_, [&](const Tween& t) { return t.target.get() == &target; });
}

bool Tweens::IsRunning(TweenHandle h) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == h.id; });
}

// A duration of 0.5 with vibrato 10 gives 5 shakes: zero, four offsets faded to 0.8, 0.6, 0.4 and
// 0.2 of the strength, then zero. A single shake has only the two zeros and does not move.
void Tweens::MakeShake(Tween& t, Random& random) {
    // One point per shake; each heads back across the start, turned by up to `randomness`.
    const int shakes = std::max(1, static_cast<int>(std::lround(t.duration * static_cast<float>(t.vibrato))));
    const float spread = t.randomness * math::kDeg2Rad;
    t.shakePoints.assign(1, Vec3(0));
    // Starts negated because the loop flips it before turning. Rotation keeps it at unit length,
    // so strength alone sets the offset's size.
    Vec3 dir = -glm::normalize(Vec3(1, 1, 1));
    for (int i = 1; i < shakes; ++i) {
        dir = glm::angleAxis(random.Range(-spread, spread), Vec3(0, 1, 0)) *
              glm::angleAxis(random.Range(-spread, spread), Vec3(1, 0, 0)) * -dir;
        const float fade = t.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
        t.shakePoints.push_back(dir * (t.strength * fade));
    }
    t.shakePoints.push_back(Vec3(0));
}

namespace {

bool WholeTurns(const Vec3& degrees) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(std::remainder(degrees[i], 360.0f)) > 1e-3f) return false;
    return true;
}

}  // namespace

void Tweens::Update(float dt, Random& random) {
    // Even a tween of zero duration waits here until time moves.
    if (dt <= 0) return;
    for (Tween& tw : tweens_) {
        Transform* tr = tw.target.get();
        if (!tr) continue;
        if (tw.kind == Kind::Shake && tw.shakePoints.empty()) MakeShake(tw, random);
        tw.elapsed += dt;
        // Same tolerance as timed routines, so a tween and a wait of equal length end together.
        const bool done = tw.elapsed + 1e-7 >= tw.duration;
        // A zero duration is already done here, which avoids dividing by it.
        const float raw = done ? 1.0f : static_cast<float>(tw.elapsed / tw.duration);
        switch (tw.kind) {
            case Kind::Scale:
                tr->SetLocalScale(done ? tw.to : tw.fromScale + (tw.to - tw.fromScale) * ApplyEase(tw.ease, raw));
                break;
            // Angles are interpolated instead of quaternions, since a quaternion cannot tell a
            // full turn from none: from 30 degrees, a linear turn by 360 is at 210 halfway.
            case Kind::Rotate: {
                Quat q;
                if (done && WholeTurns(tw.to))
                    q = tw.fromRotation;  // exactly where it began, so repeated spins do not drift
                else
                    q = math::FromEuler(tw.fromAngles + tw.to * ApplyEase(tw.ease, raw));
                if (tw.local)
                    tr->SetLocalRotation(q);
                else
                    tr->SetRotation(q);
                break;
            }
            case Kind::Shake: {
                const auto segments = static_cast<float>(tw.shakePoints.size() - 1);
                const float u = raw * segments;
                // With 6 points, raw 0.5 gives u 2.5, halfway from point 2 to point 3. At raw 1
                // the cap keeps i + 1 inside the list.
                const size_t i = std::min(static_cast<size_t>(u), tw.shakePoints.size() - 2);
                const float f = u - static_cast<float>(i);
                tr->SetLocalScale(done ? tw.fromScale
                                       : tw.fromScale + glm::mix(tw.shakePoints[i], tw.shakePoints[i + 1], f));
                break;
            }
        }
        // Clearing the target marks the entry for the erase below, so the list is not changed
        // while it is being walked.
        if (done) tw.target.reset();
    }
    std::erase_if(tweens_, [](const Tween& t) { return !t.target; });
}
