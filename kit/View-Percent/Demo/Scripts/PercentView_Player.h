#pragma once
#include "kit/View-Percent/Scripts/UI/PercentBarView.h"
#include "kit/View-Percent/Scripts/UI/PercentCircleView.h"

// A demo contributor: registers its colour with both percent views and pulses its share
// between 0 and a quarter.
class PercentView_Player final : public Component {
public:
    Color m_Color;

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, m_Color); }

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    Ref<PercentBarView> bar_;
    int barIndex_ = -1;
    Ref<PercentCircleView> circle_;
    int circleIndex_ = -1;
};
