#include "game/combat/UnitHealth.h"

#include <string>

#include "game/combat/HPBarClose.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"

void UnitHealth::SpawnHitEffect(Component& owner, int code) {
    auto effect = owner.LoadTemplate("TakeDamage_" + std::to_string(code));
    SceneObject& spawned = owner.Instantiate(*effect, owner.transform().position() + Vec3(0, 0.5f, 0), Quat{1, 0, 0, 0});
    owner.Destroy(spawned, 3);
}

void UnitHealth::RefreshBar(Component& owner, float ratio, Image* hp, Image* trailing, float hurtSpeed,
                            SceneObject* canvas) {
    if (hp) hp->fillAmount = ratio;
    if (trailing && hp) {
        if (trailing->fillAmount > hp->fillAmount)
            trailing->fillAmount -= hurtSpeed * owner.time().frameTime();
        else
            trailing->fillAmount = hp->fillAmount;
    }
    if (canvas) canvas->transform().SetRotation(Quat{1, 0, 0, 0});
}

void UnitHealth::ShowBar(SceneObject* canvas) {
    if (!canvas) return;
    canvas->SetActive(true);
    if (auto* timer = canvas->Get<HPBarClose>()) timer->StartTimer();
}
