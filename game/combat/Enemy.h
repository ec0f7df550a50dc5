#pragma once
#include "game/combat/UnitHealth.h"

class Animator;
class NavAgent;
class PhysicsBody;

// One attacker of the base. The wave spawner starts it; its checker child decides every frame
// whether it walks, turns or shoots; warrior bullets damage it.
class Enemy final : public UnitHealth {
    // Fields in declaration order, as a scene sets them and a dump shows them; the health
    // fields follow rotate_Speed.
    float _speed = 0;

public:
    Enemy() : UnitHealth(1) {}

    Ref<Animator> animator;      // drives the bools "IsRun" and "IsDie"
    Ref<NavAgent> agent;         // fetched at StartEnemy
    Ref<PhysicsBody> body;       // fetched at StartEnemy
    Ref<SceneObject> FirePoint;  // muzzle: origin of the enemy's shots

private:
    float rotate_Speed = 10;

public:
    // Activates a freshly spawned enemy with the per-type values of the tuning table.
    void StartEnemy(int _type);
    // A stronger or weaker enemy than its type: full hit points times `factor`.
    void ScaleHitPoints(float factor) { SetHitPoints(maxHitPoints() * factor); }
    // Fires one shot at `_targetEnemy` when alive and the gun is ready.
    void Shoot(SceneObject& _targetEnemy);
    // Turns a step towards the target, faster the longer the game has run.
    void LookAt(Transform& m_Target);
    void AnimRun(bool value);
    void AnimDie();

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void Die() override;
};
