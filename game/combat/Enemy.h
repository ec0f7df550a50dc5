#pragma once
#include "platform/core/Component.h"

class Animator;
class NavAgent;
class PhysicsBody;
class Image;

// One attacker of the base. The wave spawner starts it; its checker child decides every frame
// whether it walks, turns or shoots; warrior bullets damage it.
class Enemy final : public Component {
    // Fields in declaration order, as a scene sets them and a dump shows them.
    float _speed = 0;

public:
    Ref<Animator> animator;      // drives the bools "IsRun" and "IsDie"
    Ref<NavAgent> agent;         // fetched at StartEnemy
    Ref<PhysicsBody> body;       // fetched at StartEnemy
    Ref<SceneObject> FirePoint;  // muzzle: origin of the enemy's shots

private:
    float rotate_Speed = 10;

public:
    Ref<SceneObject> Canvas;  // root of the hit-point bar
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
    // Activates a freshly spawned enemy with the per-type values of the tuning table.
    void StartEnemy(int _type);
    // Fires one shot at `_targetEnemy` when alive and the gun is ready.
    void Shoot(SceneObject& _targetEnemy);
    // Turns a step towards the target, faster the longer the game has run.
    void LookAt(Transform& m_Target);
    void AnimRun(bool value);
    void AnimDie();
    // A bullet's hit; ignored once dead.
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
