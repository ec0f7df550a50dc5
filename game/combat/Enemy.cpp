#include "game/combat/Enemy.h"

#include "game/combat/ShootController.h"
#include "game/combat/UnitHealth.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"

namespace {
constexpr int kHitEffect = 1;
constexpr float kCorpseLifetime = 3;
}  // namespace

void Enemy::StartEnemy(int _type) {
    agent = object().Get<NavAgent>();
    body = object().Get<PhysicsBody>();
    const GameManager* gm = GameManager::Instance.get();
    // A type past the end of the per-type tables is not a unit the game can make.
    const auto type = static_cast<size_t>(_type);
    if (!gm || _type < 0 || type >= gm->enemySpeeds.size() || type >= gm->enemyHPs.size() ||
        type >= gm->enemyScales.size())
        return;
    _speed = gm->enemySpeeds[type];
    _maxHP = _currentHP = static_cast<float>(gm->enemyHPs[type]);
    transform().SetLocalScale(Vec3(1, 1, 1) * gm->enemyScales[type]);
    if (agent) agent->speed = _speed;
}

void Enemy::OnFrame() {
    if (_isAlive) CheckHPBar();
}

void Enemy::Shoot(SceneObject& _targetEnemy) {
    if (_isAlive) ShootFrom(*this, FirePoint.get(), _targetEnemy, 1);
}

void Enemy::LookAt(Transform& m_Target) {
    Vec3 direction = m_Target.position() - transform().position();
    direction.y = 0;
    const Quat wanted = math::LookRotation(direction);
    // The turn limit grows with game time, not frame time: slow only in the first seconds.
    const float maxDegrees = static_cast<float>(time().gameTime()) * rotate_Speed;
    transform().SetRotation(math::RotateTowards(transform().rotation(), wanted, maxDegrees));
}

void Enemy::AnimRun(bool value) {
    if (animator) animator->SetBool("IsRun", value);
}

void Enemy::AnimDie() {
    if (animator) animator->SetBool("IsDie", true);
}

void Enemy::TakeDamage(int _damage) { UnitHealth::TakeDamage(*this, _damage, kHitEffect); }

void Enemy::CheckHPBar() { UnitHealth::CheckHPBar(*this); }
void Enemy::DoCanvas() { UnitHealth::DoCanvas(*this); }
void Enemy::InstantiateDeathParticle(int code) { UnitHealth::SpawnHitEffect(*this, code); }

void Enemy::Die() {
    _isAlive = false;
    AnimDie();
    if (body) {
        body->SetVelocity(Vec3(0));
        Destroy(*body);
    }
    if (agent) agent->SetEnabled(false);
    if (auto* capsule = object().Get<CapsuleCollider>()) capsule->SetEnabled(false);
    object().SetTag("DiedEnemy");
    engine().events().Tell("unit_died", {{"unit", "enemy"}});
    if (GameManager::Instance) GameManager::Instance->RemoveEnemy(*this);
    Destroy(object(), kCorpseLifetime);
}

void Enemy::Fields(FieldVisitor& f) {
    BD_FIELDS(f, _speed, animator, agent, body, FirePoint, rotate_Speed, Canvas, hpImage, hpEffectImage,
              hurtSpeed, _isAlive, _maxHP, _currentHP);
}
