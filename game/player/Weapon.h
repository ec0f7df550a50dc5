#pragma once
#include "platform/core/Object.h"

// A weapon model the character could hold; data only.
class Weapon final : public Component {
public:
    int _type = 0;

    void IsWeaponActive(bool /*IsActive*/) {}

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, _type); }
};
