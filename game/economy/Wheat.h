#pragma once
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Animator;
class BoxCollider;

// A wheat plant: on its first frame and then every `_growTimer` seconds it drops one item and
// leaves a stubble, for as long as it exists.
class Wheat final : public Component {
public:
    // One cut: hide the plant, leave a stubble, drop an item, start growing again.
    void Cut();
    // Turns the plant's own box collider on (it stays off otherwise).
    void EnableCollider();

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    // Grows for `_growTimer` seconds, or `wait` when not negative, then cuts.
    Routine Grow(double wait = -1);

    float _growTimer = 0;
    Vec2 _randomRotX{0, 0};    // degrees, x = minimum, y = maximum
    Vec2 _randomRotZ{0, 0};
    Vec2 _randomScaleY{1, 1};
    AssetRef<Template> _trunkCut;
    AssetRef<Template> _dropItem;
    Ref<SceneObject> _model;     // the descendant named "model"
    Ref<SceneObject> _modelCut;  // the descendant named "model_cut"
    Ref<BoxCollider> _collider;
    Ref<Animator> _animator;
    double nextCutAt_ = -1;  // game time of the next cut; negative while none waits
};
