/*
 * Moves a coin in one of two ways: as a physical body held above a floor, or by its own blend
 * towards `target_pos` once Send has run. DieTime ends both for good by setting IsTimeToDie, which
 * OnFrame, Send and OnPhysicsStep test first, so that outside code can move the coin without
 * interference.
 */
#include "game/economy/Coin.h"

#include <algorithm>

#include "glm/geometric.hpp"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBody.h"

void Coin::Fields(FieldVisitor& f) {
    BD_FIELDS(f, minY, IsTimeToDie, target_pos, isAnimation, canGo, speed);
}

bool Coin::Invoke(const std::string& action, const std::string&) {
    if (action == "Send") {
        Send();
        return true;
    }
    if (action == "Freeze") {
        Freeze();
        return true;
    }
    return false;
}

void Coin::OnFrame() {
    if (IsTimeToDie) return;
    Vec3 p = transform().position();
    if (p.y < minY) {
        p.y = minY;
        transform().SetPosition(p);
    }
}

void Coin::DieTime() {
    if (auto* body = object().Get<PhysicsBody>()) Destroy(*body);
    if (auto* box = object().Get<BoxCollider>()) Destroy(*box);
    IsTimeToDie = true;
}

void Coin::IncreaseGold() { Destroy(object()); }

void Coin::Freeze() {
    auto* body = object().Get<PhysicsBody>();
    if (!body) return;
    body->SetConstraints(PhysicsBody::FreezeAll);
    body->SetAngularVelocity(Vec3(0));
    body->SetVelocity(Vec3(0));
}

// Only raises the flags; the flight itself happens in OnPhysicsStep. After DieTime the request is
// dropped.
void Coin::Send() {
    if (IsTimeToDie) return;
    isAnimation = true;
    canGo = true;
}

void Coin::OnPhysicsStep() {
    if (!canGo || IsTimeToDie) return;
    const float dt = time().frameTime();
    const Vec3 p = transform().position();
    transform().SetLocalScale(transform().localScale() - Vec3(450 * dt));
    if (glm::distance(p, target_pos) < 1) {
        IncreaseGold();
    } else if (isAnimation) {
        // Covers a share of the remaining distance, so the coin slows as it nears: at speed 15 and
        // a step of 0.02 s the share is 0.3. The clamp stops a long step from overshooting the
        // target.
        transform().SetPosition(p + (target_pos - p) * std::clamp(dt * speed, 0.0f, 1.0f));
    }
}
