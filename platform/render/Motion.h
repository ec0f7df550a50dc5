#pragma once
#include "platform/core/Object.h"

// Decorative motion the renderer adds when it draws, worked out from the game time alone in the
// vertex shader: a turn about the origin of a pivot object (the renderer's own, or the one it
// sways with). The objects' transforms never move for it, so it costs no frame, and a run that
// draws nothing pays nothing at all.
struct Motion {
    enum class Kind { None, Sway, Spin };
    Kind kind = Kind::None;
    Ref<Transform> pivot;
    // Sway, in the pivot's own axes: ampX * sin(t * rateX) degrees about its X axis, after
    // ampY * sin(t * rateY) degrees about its Y axis (rates in radians per second).
    float ampX = 0, rateX = 0, ampY = 0, rateY = 0;
    // Spin about the world's vertical: degreesPerSecond * t + phase degrees.
    float degreesPerSecond = 0, phase = 0;

    static Motion Sway(Transform& pivot, float ampX, float rateX, float ampY, float rateY);
    static Motion Spin(Transform& pivot, float degreesPerSecond, float phase);
};

// The world-space turn about the pivot's origin at game time `t`, for a pivot turned by
// `pivotRotation`: what the shader applies (mesh.vert).
Quat MotionTurn(const Motion& m, const Quat& pivotRotation, double t);
