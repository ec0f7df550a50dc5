#pragma once
#include "platform/core/Component.h"

// The hide timer on a unit's hit-point bar: the bar's root hides itself a fixed time after the
// last hit that showed it.
class HPBarClose final : public Component {
public:
    // Restarts the count; called each time a hit shows the bar.
    void StartTimer();

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, closeTimer, CanCount, maxTime);
    }

private:
    void OnFrame() override;

    float closeTimer = 0;
    bool CanCount = false;
    float maxTime = 0;
};
