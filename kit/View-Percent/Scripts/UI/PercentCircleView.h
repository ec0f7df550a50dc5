/*
 * Turns each slot's image to the angle where the shares before it end, while the base class sets
 * its fill.
 */
#pragma once
#include "kit/View-Percent/Scripts/UI/PercentView.h"

// Shares as the sectors of a pie.
class PercentCircleView final : public PercentView<PercentCircleView> {
protected:
    void RefreshSlot(PlayerSlot& _Slot, float _Percent) override {
        PercentView::RefreshSlot(_Slot, _Percent);
        // Earlier shares of 0.25 and 0.125 add up to 0.375, which turns this slot by 135 degrees.
        if (RectTransform* r = _Slot.m_Transform.get()) r->transform().SetEulerAngles(Vec3(0, 0, _Percent * 360.0f));
    }
};
