#pragma once
#include "platform/core/Object.h"

// Shows the bar and the pie percent views when created.
class PercentView_Launcher final : public Component {
private:
    void OnCreate() override;
};
