#pragma once
#include "platform/core/Component.h"

// A bullet: flies flat at a fixed velocity, damages the first collider of the other side it
// touches (told apart by tag) and disappears; one that hits nothing goes after 5 seconds.
class BulletController final : public Component {
public:
    // Sets the flight once: `direction` times the tuning's bullet speed, for the side
    // `_attackerType` (0 warrior, 1 enemy). `rotation` is unused.
    void Fire(Vec3 direction, Quat rotation, int _attackerType, Transform& target);

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, _movement, attackerType);
    }

private:
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;

    Vec3 _movement{0, 0, 0};
    int attackerType = 0;
};
