#include "platform/core/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Object.h"
#include "platform/core/Random.h"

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

TweenHandle Tweens::Add(Tween t) {
    t.id = nextId_++;
    tweens_.push_back(t);
    return {t.id};
}

TweenHandle Tweens::ScaleTo(Transform& target, const Vec3& to, float duration, Ease ease) {
    Tween t{};
    t.kind = Kind::Scale;
    t.target = &target;
    t.duration = duration;
    t.ease = ease;
    t.to = to;
    return Add(t);
}

TweenHandle Tweens::ShakeScale(Transform& target, float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
    Tween t{};
    t.kind = Kind::Shake;
    t.target = &target;
    t.duration = duration;
    t.ease = Ease::Linear;
    t.strength = strength;
    t.vibrato = std::max(1, vibrato);
    t.randomness = randomness;
    t.fadeOut = fadeOut;
    return Add(t);
}

TweenHandle Tweens::RotateBy(Transform& target, const Vec3& degrees, float duration, bool local, Ease ease) {
    Tween t{};
    t.kind = Kind::Rotate;
    t.target = &target;
    t.duration = duration;
    t.ease = ease;
    t.to = degrees;
    t.local = local;
    return Add(t);
}

void Tweens::Kill(TweenHandle h) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == h.id; }),
                  tweens_.end());
}

void Tweens::KillAllOn(const Transform& target) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.target.get() == &target; }),
                  tweens_.end());
}

bool Tweens::IsRunning(TweenHandle h) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == h.id; });
}

void Tweens::Update(float dt, Random& random) {
    // Tweens started during this update wait for the next one.
    const size_t n = tweens_.size();
    std::vector<uint64_t> finished;
    for (size_t i = 0; i < n; ++i) {
        Tween& tw = tweens_[i];
        Transform* tr = tw.target.get();
        if (!tr) {
            finished.push_back(tw.id);
            continue;
        }
        if (!tw.started) {
            tw.started = true;
            tw.from = tr->localScale();
            tw.startRotation = tw.local ? tr->localRotation() : tr->rotation();
        }
        tw.elapsed += dt;
        const float raw = tw.duration <= 0 ? 1.0f : std::min(tw.elapsed / tw.duration, 1.0f);
        const float k = ApplyEase(tw.ease, raw);
        switch (tw.kind) {
            case Kind::Scale: tr->SetLocalScale(tw.from + (tw.to - tw.from) * k); break;
            case Kind::Rotate: {
                // Angles are applied as a fraction of the whole turn, so 360 degrees go all round.
                const Quat q = math::FromEuler(tw.to * k);
                if (tw.local)
                    tr->SetLocalRotation(tw.startRotation * q);
                else
                    tr->SetRotation(q * tw.startRotation);
                break;
            }
            case Kind::Shake: {
                if (raw >= 1.0f) {
                    tr->SetLocalScale(tw.from);
                    break;
                }
                const int index = static_cast<int>(raw * tw.duration * static_cast<float>(tw.vibrato));
                if (index != tw.shakeIndex) {
                    tw.shakeIndex = index;
                    // A new direction each shake, turned from the last one by up to `randomness`.
                    const float spread = tw.randomness * math::kDeg2Rad;
                    const float a = random.Range(-spread, spread), b = random.Range(-spread, spread);
                    Vec3 d = tw.shakeDir == Vec3(0) ? Vec3(1, 1, 1) : -tw.shakeDir;
                    d = glm::angleAxis(a, Vec3(0, 1, 0)) * glm::angleAxis(b, Vec3(1, 0, 0)) * d;
                    tw.shakeDir = glm::length(d) > 0 ? glm::normalize(d) : Vec3(1, 0, 0);
                }
                const float amp = tw.strength * (tw.fadeOut ? 1.0f - raw : 1.0f);
                tr->SetLocalScale(tw.from + tw.shakeDir * amp);
                break;
            }
        }
        if (raw >= 1.0f) finished.push_back(tw.id);
    }
    for (uint64_t id : finished) Kill({id});
}
