#pragma once
#include "game/combat/UnitHealth.h"

class Animator;
class NavAgent;
class PhysicsBody;

// A warrior of the player's army: it walks to its fight position, plants itself there for
// good, and from then on only turns and shoots as its checker child decides.
class GuardController final : public UnitHealth {
public:
    GuardController() : UnitHealth(0) {}

    // Fields in declaration order, as a scene sets them and a dump shows them: the hit points
    // come first, the bar's fields after IsMovingFightPos.
    Ref<Animator> animator;  // drives the bools "IsRun" and "IsDie"

private:
    Ref<NavAgent> agent;    // fetched at StartMe
    Ref<PhysicsBody> body;  // fetched at StartMe
    int _type = 0;
    Vec3 targetToMove{0, 0, 0};  // the fight position

public:
    bool IsMovingFightPos = false;  // true from MoveToFightPos until arrival
    Ref<SceneObject> FirePoint;  // muzzle: origin of the warrior's shots

    // Activates a freshly spawned warrior and sends it to its fight position.
    void StartMe(int type, Vec3 _targetPos);
    void MoveToFightPos(Vec3 target);
    // Turns a step towards the target, faster the longer the game has run.
    void LookAt(Transform& m_Target);
    // Fires one shot at `_targetEnemy` when alive and the gun is ready.
    void Shoot(SceneObject& _targetEnemy);
    void AnimDie();

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void AnimRun(bool value);
    void Die() override;
};
