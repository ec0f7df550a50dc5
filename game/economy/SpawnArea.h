#pragma once
#include <vector>

#include "platform/core/Component.h"

class CanvasGroup;
class Text;

// A pad where money is spent: every money piece that arrives lowers the price by one; the piece
// that completes it makes the pad's product (type 0 a warrior, 1 a barrier) and restarts it.
// While its product cannot be made (the army or the barrier slots full) it says so and the
// character hands it nothing.
class SpawnArea final : public Component {
public:
    std::vector<Ref<SceneObject>> weapons;  // one display object per type
    Ref<Text> countText;                    // remaining price in dollars
    int warriorType = 0;                    // the type of the warriors a warrior pad makes
    Ref<SceneObject> fullMark;              // shown while the product cannot be made
    std::vector<Ref<SceneObject>> priceMarks;  // hidden meanwhile (the price and its sign)
    Ref<CanvasGroup> sign;                  // dimmed meanwhile
    float fullAlpha = 0.55f;

    // Sets the pad up for a type; called by the pads' parent on its first frame.
    void StartMe(int _type);
    // One money piece arrived.
    void FillMe();
    void SetMyText();

    // Paying now would make the product: a warrior the roster takes, a barrier with a slot.
    // A pad of another type makes nothing and always takes money, as it always has.
    bool CanMake() const;
    int padType() const { return type; }
    int price() const { return capacity; }
    int piecesMissing() const { return currentFilled; }

    void Fields(FieldVisitor& f) override;

private:
    void OnFrame() override;
    void SpawnWarrior();

    int capacity = 0;       // full price in money pieces
    int type = 0;
    int currentFilled = 0;  // pieces still missing
    int _shownFull = -1;    // what the sign shows: 1 full, 0 open, -1 not yet drawn
};
