#pragma once
#include <vector>

#include "platform/core/Component.h"

class Text;

// A pad where money is spent: every money piece that arrives lowers the price by one; the piece
// that completes it makes the pad's product (type 0 a warrior, 1 a barrier) and restarts it.
class SpawnArea final : public Component {
public:
    std::vector<Ref<SceneObject>> weapons;  // one display object per type
    Ref<Text> countText;                    // remaining price in dollars

    // Sets the pad up for a type; called by the pads' parent on its first frame.
    void StartMe(int _type);
    // One money piece arrived.
    void FillMe();
    void SetMyText();

    void Fields(FieldVisitor& f) override;

private:
    void SpawnWarrior();

    int capacity = 0;       // full price in money pieces
    int type = 0;
    int currentFilled = 0;  // pieces still missing
};
