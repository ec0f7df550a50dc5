#pragma once
#include <string>

#include "platform/core/Component.h"

// A bullet: flies flat at a fixed velocity, damages the first collider of the other side it
// touches (told apart by tag) and disappears; one that hits nothing goes after 5 seconds.
class BulletController final : public Component {
public:
    // Sets the flight once: `direction` times the tuning's bullet speed, for the side
    // `_attackerType` (0 warrior, 1 enemy). `rotation` is unused.
    void Fire(Vec3 direction, Quat rotation, int _attackerType, Transform& target);

    // Who fired it: the shooter's kind ("enemy", "warrior") and whether it stood in the
    // player's view then. The character's hits tell both.
    void SetShooter(std::string kind, bool inView);

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, _movement, attackerType, _shooter, _firedInView);
    }

private:
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;

    Vec3 _movement{0, 0, 0};
    int attackerType = 0;
    std::string _shooter;
    bool _firedInView = true;
};
