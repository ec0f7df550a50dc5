/*
 * Runs a warrior from spawn to corpse. StartMe applies the per-type values and starts the walk,
 * OnFrame watches for arrival and then fixes the warrior in place, and Die takes it out of play.
 * IsMovingFightPos separates walking from standing, and `_isAlive` stops both frame work and
 * shooting. Turning and shooting are requested from outside through LookAt and Shoot.
 */
#include "game/combat/GuardController.h"

#include "game/combat/ShootController.h"
#include "game/combat/Turning.h"
#include "game/common/Layers.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"

// The game manager's roster holds warriors; it sits below and only names the type.
BD_REF_KIND(GuardController);

namespace {
constexpr float kTurnRate = 25;  // degrees per second of game time
constexpr float kCorpseLifetime = 3;
}  // namespace

void GuardController::StartMe(int type, Vec3 _targetPos) {
    agent = object().Get<NavAgent>();
    body = object().Get<PhysicsBody>();
    object().SetLayer(layers::kWarrior);
    const GameManager* gm = GameManager::Instance.get();
    // A type past the end of the per-type tables is not a unit the game can make.
    const auto t = static_cast<size_t>(type);
    if (!gm || type < 0 || t >= gm->_warriorScales.size() || t >= gm->_warriorSpeed.size() ||
        t >= gm->warriorHPs.size())
        return;
    // Stored only after the range checks; a rejected type returns before this, leaving scale,
    // speed and hit points untouched and no walk started.
    _type = type;
    transform().SetLocalScale(Vec3(1, 1, 1) * gm->_warriorScales[t]);
    if (agent) agent->speed = gm->_warriorSpeed[t];
    transform().LookAt(_targetPos);
    SetHitPoints(gm->warriorHPs[t]);
    MoveToFightPos(_targetPos);
}

void GuardController::MoveToFightPos(Vec3 target) {
    if (agent) agent->SetDestination(target);
    targetToMove = target;
    IsMovingFightPos = true;
}

void GuardController::OnFrame() {
    if (!_isAlive) return;
    CheckHPBar();
    if (!IsMovingFightPos) return;
    const GameManager* gm = GameManager::Instance.get();
    // The speed is looked up again on every walking frame, so a changed table value reaches
    // warriors already on their way.
    if (!gm || static_cast<size_t>(_type) >= gm->_warriorSpeed.size()) return;

    // Only the agent moves a walking warrior: its body's velocity is held at zero.
    if (agent) agent->speed = gm->_warriorSpeed[static_cast<size_t>(_type)];
    AnimRun(true);
    if (body) body->SetVelocity(Vec3(0));
    if (agent && agent->remainingDistance() < gm->minDistanceForArrive) {
        AnimRun(false);
        // Closes the gap the arrival threshold leaves: with a threshold of 0.5 and 0.4 remaining,
        // the warrior is put exactly on its spot. The identity rotation then replaces its walking
        // direction.
        transform().SetPosition(targetToMove);
        transform().SetRotation(Quat{1, 0, 0, 0});
        if (body) body->SetVelocity(Vec3(0));
        IsMovingFightPos = false;
        // Planted for good: from now on targeting only turns it.
        if (body) body->SetConstraints(PhysicsBody::FreezeAll);
        // Switched off so that it cannot steer the planted warrior. The pointer was already tested
        // in the arrival condition.
        agent->SetEnabled(false);
    }
    if (body) body->SetVelocity(Vec3(0));
}

void GuardController::LookAt(Transform& m_Target) { TurnFlatTowards(*this, m_Target, kTurnRate); }

void GuardController::Shoot(SceneObject& _targetEnemy) {
    if (_isAlive) ShootFrom(*this, FirePoint.get(), _targetEnemy, 0);
}

void GuardController::AnimRun(bool value) {
    if (animator) animator->SetBool("IsRun", value);
}

void GuardController::AnimDie() {
    if (animator) animator->SetBool("IsDie", true);
}

void GuardController::Die() {
    // Cleared first, so later calls to OnFrame and Shoot do nothing while the corpse remains.
    _isAlive = false;
    AnimDie();
    if (body) Destroy(*body);
    if (agent) agent->SetEnabled(false);
    if (auto* capsule = object().Get<CapsuleCollider>()) capsule->SetEnabled(false);
    // Bullets pick warriors by the tag "Warrior", so the new tag stops the corpse from matching.
    // The object itself stays for kCorpseLifetime seconds after leaving the roster.
    object().SetTag("DiedWarrior");
    engine().events().Tell("unit_died", {{"unit", "warrior"}});
    if (GameManager::Instance) GameManager::Instance->RemoveWarrior(*this);
    Destroy(object(), kCorpseLifetime);
}

void GuardController::Fields(FieldVisitor& f) {
    PointFields(f);
    BD_FIELDS(f, animator, agent, body, _type, targetToMove, IsMovingFightPos);
    BarFields(f);
    BD_FIELDS(f, FirePoint);
}
