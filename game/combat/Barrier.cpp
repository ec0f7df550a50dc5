/*
 * Takes a barrier from built to fallen: StartMe turns it on, OnFrame refreshes its bar while it is
 * alive, and Die turns off the collider and reports to BarrierManager.
 */
#include "game/combat/Barrier.h"

#include "game/combat/BarrierManager.h"
#include "game/flow/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

void Barrier::StartMe() {
    IsBarrierActive = true;
    _isAlive = true;
    if (GameManager::Instance) SetHitPoints(GameManager::Instance->barriersHP);
    if (auto* collider = object().Get<MeshCollider>()) collider->SetEnabled(true);
}

void Barrier::OnFrame() {
    if (_isAlive) CheckHPBar();
}

void Barrier::Die() {
    // `IsBarrierActive` stays set, which is what stops AddBarrier from choosing this slot again.
    _isAlive = false;
    engine().events().Tell("unit_died", {{"unit", "barrier"}});
    if (auto* collider = object().Get<MeshCollider>()) collider->SetEnabled(false);
    if (BarrierManager::Instance) BarrierManager::Instance->RemoveBarrier(*this);
}

void Barrier::Fields(FieldVisitor& f) {
    BD_FIELDS(f, IsBarrierActive);
    BarFields(f);
    PointFields(f);
}
