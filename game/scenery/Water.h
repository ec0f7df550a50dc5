#pragma once
#include "platform/core/Object.h"

class MeshRenderer;

// Scrolls the main texture of a water surface with game time. The scroll is drawn: its own
// material scrolls by (`_speed`, `_speed` / 10) texture units a second of game time.
class Water final : public Component {
public:
    void Fields(FieldVisitor& f) override { BD_FIELDS(f, _speed); }

private:
    void OnCreate() override;
    void OnFirstFrame() override;

    float _speed = 0;  // texture units per second of game time
    Ref<MeshRenderer> _meshrenderer;
    float _offset = 0;
};
