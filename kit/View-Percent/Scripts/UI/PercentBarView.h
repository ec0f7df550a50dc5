#pragma once
#include "kit/View-Percent/Scripts/UI/PercentView.h"

// Shares end to end along a bar.
class PercentBarView final : public PercentView<PercentBarView> {
public:
    void Show(std::string callerFilePath = __builtin_FILE()) override {
        PercentView::Show(std::move(callerFilePath));
        if (RectTransform* background = m_Background.get()) m_BarSize = background->rect().size.x;
    }

protected:
    void RefreshSlot(PlayerSlot& _Slot, float _Percent) override {
        PercentView::RefreshSlot(_Slot, _Percent);
        if (RectTransform* r = _Slot.m_Transform.get()) r->transform().SetLocalPosition(Vec3(_Percent * m_BarSize, 0, 0));
    }

private:
    float m_BarSize = 0;  // width of the background's rectangle, read at Show
};
