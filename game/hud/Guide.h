#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

// Leads a first game through the loop without words, one step at a time: a pointing hand on
// the screen (an arrow at the screen's edge when the place is out of view) and an arrow on the
// ground at the character's feet show where to go next. A hint shows until the first drag.
// Finished once, it is not shown again: the store keeps that under `doneKey`. Each step
// reached is told as a "guide_step" event.
class Guide final : public Component {
public:
    enum Step { Tree = 0, Pieces = 1, Sell = 2, Collect = 3, Pad = 4, Upgrade = 5, Done = 6 };

    Ref<Transform> hand;       // overlay: points down at the place
    Ref<Transform> edgeArrow;  // overlay: points towards a place out of view
    Ref<Transform> groundArrow;  // world: lies at the character's feet, towards the place
    Ref<SceneObject> dragHint;   // shown until the first drag
    std::string doneKey = "guide_done";
    float edgeMargin = 60;  // layout units kept free round the edge arrow
    float topBand = 270;    // layout units under the chips and the countdown
    // The steps in the order shown (each of Tree .. Upgrade once), and the pieces gathered
    // before it points at the sell area the first time.
    std::vector<int> order{Tree, Pieces, Sell, Collect, Upgrade, Pad};
    int firstSale = 3;

    Step step() const { return _step; }
    // Where the current step leads; false when it leads nowhere now.
    bool Target(Vec3& out) const;

    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void Advance();
    Step Next(Step s) const;
    void Show();
    void Hide();

    Step _step = Tree;
    bool _dragged = false;
    float _clock = 0;
    bool _shopSeen = false;
};
