#pragma once
#include "platform/core/Component.h"

// A thrown coin: keeps above a floor while it flies as a physical object, and strips its own
// physics when homing starts. It can also fly by itself towards `target_pos` (see Send).
class Coin final : public Component {
public:
    float minY = -0.7f;        // floor height while not dying
    bool IsTimeToDie = false;  // homing started: no floor, no self-driven flight

    // Removes the physics body and box collider; the homing routine moves the coin from now on.
    void DieTime();
    // Destroys the coin (it adds no gold itself).
    void IncreaseGold();

    // Scene events: "Send" starts the self-driven flight, "Freeze" stops all physical motion.
    bool Invoke(const std::string& action, const std::string& argument) override;
    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void OnPhysicsStep() override;
    void Send();
    void Freeze();

    Vec3 target_pos{0, 0, 0};
    bool isAnimation = false;
    bool canGo = false;
    float speed = 15;  // blend rate per second
};
