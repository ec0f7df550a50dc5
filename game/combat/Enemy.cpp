#include "game/combat/Enemy.h"

#include "game/combat/ShootController.h"
#include "game/combat/Turning.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"

// The game manager's roster holds enemies; it sits below and only names the type.
BD_REF_KIND(Enemy);

namespace {
constexpr float kCorpseLifetime = 3;
}  // namespace

void Enemy::StartEnemy(int _type) {
    agent = object().Get<NavAgent>();
    body = object().Get<PhysicsBody>();
    const GameManager* gm = GameManager::Instance.get();
    // A type past the end of the per-type tables is not a unit the game can make.
    const auto type = static_cast<size_t>(_type);
    // With three entries in the shortest table, types 0 to 2 pass and 3 is refused. A refused
    // enemy keeps its old speed, hit points and scale, though its agent and body are already
    // fetched.
    if (!gm || _type < 0 || type >= gm->enemySpeeds.size() || type >= gm->enemyHPs.size() ||
        type >= gm->enemyScales.size())
        return;
    _speed = gm->enemySpeeds[type];
    SetHitPoints(static_cast<float>(gm->enemyHPs[type]));
    transform().SetLocalScale(Vec3(1, 1, 1) * gm->enemyScales[type]);
    if (agent) agent->speed = _speed;
}

void Enemy::OnFrame() {
    // Dead for good, or a bar at rest: nothing to do until a hit or a turn wakes it.
    if (!_isAlive || CheckHPBar()) SleepHooks(kFrameHook);
}

void Enemy::Shoot(SceneObject& _targetEnemy) {
    if (_isAlive) ShootFrom(*this, FirePoint.get(), _targetEnemy, 1);
}

void Enemy::LookAt(Transform& m_Target) {
    if (TurnFlatTowards(*this, m_Target, rotate_Speed)) WakeHooks(kFrameHook);  // the bar turns back
}

void Enemy::AnimRun(bool value) {
    if (animator) animator->SetBool("IsRun", value);
}

void Enemy::AnimDie() {
    if (animator) animator->SetBool("IsDie", true);
}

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
    const std::string kind = UnitKind(object());
    engine().events().Tell("enemy_killed", {{"enemy", kind.c_str()}, {"by", _lastHitBy.empty() ? "unknown" : _lastHitBy.c_str()}});
    if (GameManager::Instance) GameManager::Instance->RemoveEnemy(*this);
    Destroy(object(), kCorpseLifetime);
}

void Enemy::Fields(FieldVisitor& f) {
    BD_FIELDS(f, _speed, animator, agent, body, FirePoint, rotate_Speed);
    BarFields(f);
    PointFields(f);
}
