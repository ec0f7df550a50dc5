#pragma once
#include "kit/View-Percent/Scripts/UI/PercentBarView.h"
#include "kit/View-Percent/Scripts/UI/PercentCircleView.h"

// A demo contributor: registers its colour with both percent views and pulses its share
// between 0 and a quarter.
class PercentView_Player final : public Component {
public:
    Color m_Color;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, m_Color); }

    // Takes a slot in each view (a freed index is reused) and gives them up again.
    void Join();
    void Leave();
    bool joined() const { return barIndex_ >= 0 || circleIndex_ >= 0; }
    // Buttons: "Join", "Leave", and "Toggle" for whichever of the two applies.
    bool Invoke(const std::string& action, const std::string& argument) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    Ref<PercentBarView> bar_;
    int barIndex_ = -1;
    Ref<PercentCircleView> circle_;
    int circleIndex_ = -1;
};
