#include "game/combat/Barrier.h"

#include "game/combat/BarrierManager.h"
#include "game/combat/UnitHealth.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"

namespace {
constexpr int kHitEffect = 1;
}  // namespace

void Barrier::StartMe() {
    IsBarrierActive = true;
    _isAlive = true;
    if (GameManager::Instance) _maxHP = _currentHP = GameManager::Instance->barriersHP;
    if (auto* collider = object().Get<MeshCollider>()) collider->SetEnabled(true);
}

void Barrier::OnFrame() {
    if (_isAlive) CheckHPBar();
}

void Barrier::TakeDamage(int _damage) { UnitHealth::TakeDamage(*this, _damage, kHitEffect); }

void Barrier::CheckHPBar() { UnitHealth::CheckHPBar(*this); }
void Barrier::DoCanvas() { UnitHealth::DoCanvas(*this); }
void Barrier::InstantiateDeathParticle(int code) { UnitHealth::SpawnHitEffect(*this, code); }

void Barrier::Die() {
    _isAlive = false;
    engine().events().Tell("unit_died", {{"unit", "barrier"}});
    if (auto* collider = object().Get<MeshCollider>()) collider->SetEnabled(false);
    if (BarrierManager::Instance) BarrierManager::Instance->RemoveBarrier(*this);
}

void Barrier::Fields(FieldVisitor& f) {
    BD_FIELDS(f, IsBarrierActive, Canvas, hpImage, hpEffectImage, hurtSpeed, _isAlive, _maxHP, _currentHP);
}
