#pragma once
#include "platform/core/Component.h"

class Image;

// The health pattern shared by enemies, warriors and barriers. Each unit keeps its own fields
// (_maxHP, _currentHP, _isAlive, Canvas, hpImage, hpEffectImage, hurtSpeed) and its own Die();
// these steps work on them. Include from a unit's source file only.
class UnitHealth {
public:
    // A hit: ignored when dead; spawns the hit effect, then kills or shows the bar.
    template <class Unit>
    static void TakeDamage(Unit& u, int damage, int effectCode) {
        if (!u._isAlive) return;
        u._currentHP -= static_cast<float>(damage);
        u.InstantiateDeathParticle(effectCode);
        if (u._currentHP <= 0) {
            u._isAlive = false;
            u._currentHP = 0;
            u.Die();
        } else {
            u.DoCanvas();
        }
    }

    // Every frame while alive: the health image shows the ratio, the trailing image falls
    // after it, and the bar keeps one world orientation.
    template <class Unit>
    static void CheckHPBar(Unit& u) {
        RefreshBar(u, u._maxHP > 0 ? u._currentHP / u._maxHP : 0.0f, u.hpImage.get(), u.hpEffectImage.get(),
                   u.hurtSpeed, u.Canvas.get());
    }

    template <class Unit>
    static void DoCanvas(Unit& u) {
        ShowBar(u.Canvas.get());
    }

    // Spawns "TakeDamage_<type>" half a unit above the owner, for 3 seconds.
    static void SpawnHitEffect(Component& owner, int code);

private:
    static void RefreshBar(Component& owner, float ratio, Image* hp, Image* trailing, float hurtSpeed,
                           SceneObject* canvas);
    static void ShowBar(SceneObject* canvas);
};
