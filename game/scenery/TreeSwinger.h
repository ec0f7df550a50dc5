#pragma once
#include <vector>

#include "game/scenery/SwingingTree.h"
#include "platform/core/Object.h"

// Sways every direct child of its object about X (and optionally Y), each with rates and
// amplitudes spread randomly around the base values. The sway is drawn (see Motion): the trees'
// transforms hold their headings, and nothing of it runs per frame.
class TreeSwinger final : public Component {
public:
    float swingSpeedX = 0;  // radians per second of game time
    float swingSpeedRandomnessX = 0;
    float swingSpeedY = 0;
    float swingSpeedRandomnessY = 0;
    float swingMaxAngleX = 0;  // degrees
    float swingMaxAngleRandomnessX = 0;
    float swingMaxAngleY = 0;
    float swingMaxAngleRandomnessY = 0;
    float direction = 0;  // heading about Y while Y sway is off, degrees
    float directionRandomness = 0;
    bool enableYAxisSwinging = false;

    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;

    std::vector<SwingingTree> trees;
};
