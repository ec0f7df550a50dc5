/*
 * Holds a pointer's start, direction, UI flag and phase as plain values and lists them for a field
 * visitor.
 */
#pragma once
#include "platform/base/Math.h"
#include "platform/core/Fields.h"
#include "platform/input/Input.h"

// The pointer of one frame, folded from touches and the mouse. A value record.
struct TouchInfo {
    Vec3 StartPos{0};
    Vec3 StartPosWorld{0};
    Vec3 Direction{0};
    Vec3 DirectionWorld{0};
    bool IsInteractableUI = false;
    TouchPhase Phase = TouchPhase::Canceled;

    TouchInfo() = default;
    // The world fields start as copies of the given vectors; nothing is converted here, so
    // differing world values must be set afterwards.
    TouchInfo(const Vec3& startPos, const Vec3& direction, bool isInteractableUI, TouchPhase phase)
        : StartPos(startPos), StartPosWorld(startPos), Direction(direction), DirectionWorld(direction),
          IsInteractableUI(isInteractableUI), Phase(phase) {}

    void Fields(FieldVisitor& f) {
        BD_FIELDS(f, StartPos, StartPosWorld, Direction, DirectionWorld, IsInteractableUI, Phase);
    }
};
