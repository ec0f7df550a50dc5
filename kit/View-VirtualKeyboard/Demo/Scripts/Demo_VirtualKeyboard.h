#pragma once
#include "kit/View-VirtualKeyboard/Scripts/UI/VirtualKeyboardView.h"

// Shows the keyboard at once; the S key shows it again, the H key hides it.
class Demo_VirtualKeyboard final : public Component {
private:
    void OnFirstFrame() override;
    void OnFrame() override;
};
