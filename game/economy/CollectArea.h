#pragma once
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Text;

// The money pile: every piece sold becomes one money piece worth 25 dollars on top of it; the
// character takes them off the top one at a time.
class CollectArea final : public Component {
public:
    static inline Ref<CollectArea> Instance;

    Ref<Text> sellText;  // "$" and the pile's value
    // The pile holds money pieces.
    bool IsWood = false;
    Ref<Transform> _woodStartPos;  // base of the pile
    std::vector<Ref<SceneObject>> _woods;  // bottom first

    // One sold piece arrived: put a money piece on the pile.
    void AddWood();
    // Takes the top money piece (collider and visible part back on), or null when empty.
    SceneObject* GiveMeWood();
    // The pile's value in dollars.
    int CurrentMoney() const { return currentMoney; }

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFirstFrame() override;
    void ShowMoney();

    AssetRef<Template> _dropItem;  // the "Money" template
    int currentMoney = 0;
};
