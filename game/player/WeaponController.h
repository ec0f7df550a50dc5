#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/MeshRenderer.h"

// Scene references to the character's weapon models and skin; data only.
class WeaponController final : public Component {
public:
    std::vector<Ref<SceneObject>> _weapons;
    Ref<MeshRenderer> mySkin;
    std::vector<AssetRef<Material>> _myMats;

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, _weapons, mySkin, _myMats);
    }
};
