/*
 * Applies hits to a unit and keeps its hit-point bar in step. TakeDamage lowers the points, spawns
 * the hit effect and then either runs Die or shows the bar through DoCanvas. It also wakes the
 * frame hook, because CheckHPBar may have reported the bar at rest, and RefreshBar needs further
 * frames to draw the trailing image down.
 */
#include "game/combat/UnitHealth.h"

#include <string>

#include "game/combat/HPBarClose.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void UnitHealth::BarFields(FieldVisitor& f) { BD_FIELDS(f, Canvas, hpImage, hpEffectImage, hurtSpeed, _isAlive); }

void UnitHealth::PointFields(FieldVisitor& f) { BD_FIELDS(f, _maxHP, _currentHP); }

void UnitHealth::TakeDamage(int _damage) {
    if (!_isAlive) return;
    WakeHooks(kFrameHook);
    _currentHP -= static_cast<float>(_damage);
    InstantiateDeathParticle(hitEffect_);
    if (_currentHP <= 0) {
        // Cleared before Die() so that a hit arriving during it is ignored.
        _isAlive = false;
        _currentHP = 0;
        Die();
    } else {
        DoCanvas();
    }
}

void UnitHealth::TakeDamage(int _damage, const std::string& by) {
    // Stored before the damage is applied so Die() can read it; hits after death leave the
    // killer's kind in place.
    if (_isAlive) _lastHitBy = by;
    TakeDamage(_damage);
}

bool UnitHealth::CheckHPBar() {
    // A zero maximum would make the ratio undefined; show an empty bar instead.
    return RefreshBar(*this, _maxHP > 0 ? _currentHP / _maxHP : 0.0f, hpImage.get(), hpEffectImage.get(), hurtSpeed,
               Canvas.get());
}

bool UnitHealth::RefreshBar(const Component& owner, float ratio, Image* hp, Image* trailing, float hurtSpeed,
                            SceneObject* canvas) {
    if (hp) hp->fillAmount = ratio;
    if (trailing) {
        // A drop from 1 to 0.5 at speed 0.9 takes about 0.56 seconds. The last step may overshoot
        // below the ratio; the next call then sets it exactly, which the equality test for rest
        // relies on.
        if (trailing->fillAmount > ratio)
            trailing->fillAmount -= hurtSpeed * owner.time().frameTime();
        else
            trailing->fillAmount = ratio;
    }
    const bool turned = canvas && canvas->transform().TurnTo(Quat{1, 0, 0, 0});
    return !turned && (!trailing || trailing->fillAmount == ratio);
}

void UnitHealth::DoCanvas() {
    SceneObject* canvas = Canvas.get();
    if (!canvas) return;
    canvas->SetActive(true);
    if (auto* timer = canvas->Get<HPBarClose>()) timer->StartTimer();
}

void UnitHealth::InstantiateDeathParticle(int _type) {
    auto effect = LoadTemplate("TakeDamage_" + std::to_string(_type));
    SceneObject& spawned = Instantiate(*effect, transform().position() + Vec3(0, 0.5f, 0), Quat{1, 0, 0, 0});
    Destroy(spawned, 3);
}
