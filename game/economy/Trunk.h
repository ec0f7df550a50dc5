#pragma once
#include "platform/core/Component.h"

// A remnant that removes itself `_time` seconds after its first frame.
class Trunk final : public Component {
public:
    void Fields(FieldVisitor& f) override;

private:
    void OnFirstFrame() override;
    Routine DestroyOnTime(float time);

    float _time = 0;
};
