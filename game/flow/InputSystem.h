#pragma once
#include "game/flow/TouchInfo.h"

class Engine;

// Folds the platform's touch and mouse state into one TouchInfo per frame. A plain object,
// created and driven by the level manager.
class InputSystem {
public:
    explicit InputSystem(Engine* engine = nullptr) : engine_(engine) {}

    // Once per frame: the phase falls back to Canceled, then the frame's pointer is read.
    void ReadInput();
    TouchInfo touchInfo() const { return _touchInfo; }

    void Fields(FieldVisitor& f) {
        BD_FIELDS(f, _fakeTouchId, _touchInfo);
    }

private:
    void TouchEvents(int touchId, const Vec3& touchPos, TouchPhase phase);
    Vec3 Project(const Vec3& screenPoint) const;

    int _fakeTouchId = 99;
    TouchInfo _touchInfo{Vec3(0), Vec3(0), false, TouchPhase::Canceled};
    Engine* engine_;
};
