#pragma once
#include "platform/core/Component.h"

class Image;

// A defensive piece in a barrier slot: built once by the barrier manager, it draws and absorbs
// enemy fire until its hit points run out, then falls for good.
class Barrier final : public Component {
public:
    // Fields in declaration order, as a scene sets them and a dump shows them.
    bool IsBarrierActive = false;  // set when the slot is built; never cleared
    Ref<SceneObject> Canvas;       // root of the hit-point bar
    Ref<Image> hpImage;
    Ref<Image> hpEffectImage;

private:
    float hurtSpeed = 0.9f;

public:
    bool _isAlive = true;

private:
    float _maxHP = 0;
    float _currentHP = 0;

public:
    // Builds the barrier: full hit points and its collider on.
    void StartMe();
    // An enemy bullet's hit; ignored once fallen.
    void TakeDamage(int _damage);

    void Fields(FieldVisitor& f) override;

private:
    friend class UnitHealth;
    void OnFrame() override;
    void CheckHPBar();
    void DoCanvas();
    void InstantiateDeathParticle(int code);
    void Die();
};
