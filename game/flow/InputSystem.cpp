/*
 * Turns touch or mouse input into one TouchInfo. ReadInput picks the source, TouchEvents records
 * the start and the drag, and Project supplies the matching camera direction. Drags are measured
 * from the start that the last Began stored.
 */
#include "game/flow/InputSystem.h"

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

void InputSystem::ReadInput() {
    _touchInfo.Phase = TouchPhase::Canceled;
    if (!engine_) return;
    const Input& in = engine_->input();
    // Touch takes precedence over the mouse, and only the first touch is read.
    if (in.touchCount() > 0) {
        const Touch& t = in.touch(0);
        TouchEvents(t.fingerId, Vec3(t.position.x, t.position.y, 0), t.phase);
        return;
    }
    const Vec3 mouse(in.mousePosition().x, in.mousePosition().y, 0);
    if (in.mouseDown())
        TouchEvents(_fakeTouchId, mouse, TouchPhase::Began);
    else if (in.mouseHeld())
        TouchEvents(_fakeTouchId, mouse, TouchPhase::Moved);
    // Not an else branch: if press and release fall in one frame, Began still stores the start and
    // Ended is the phase that remains.
    if (in.mouseUp()) TouchEvents(_fakeTouchId, mouse, TouchPhase::Ended);
}

void InputSystem::TouchEvents(int /*touchId*/, const Vec3& touchPos, TouchPhase phase) {
    _touchInfo.Phase = phase;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        // A drag from (100, 200) to (130, 180) gives (30, -20, 0).
        _touchInfo.Direction = touchPos - _touchInfo.StartPos;
        _touchInfo.DirectionWorld = Project(touchPos) - _touchInfo.StartPosWorld;
    } else if (phase == TouchPhase::Began) {
        _touchInfo.StartPos = touchPos;
        _touchInfo.StartPosWorld = Project(touchPos);
    }
    _touchInfo.IsInteractableUI = false;
}

// The screen point at the camera's far clip distance, as a unit direction.
Vec3 InputSystem::Project(const Vec3& p) const {
    const Scene* scene = engine_->scene();
    const Camera* cam = scene ? Camera::Main(*scene) : nullptr;
    if (!cam) return Vec3(0);
    const Vec3 w = cam->ScreenToWorldPoint(Vec3(p.x, p.y, cam->farClip), engine_->screen());
    const float len = glm::length(w);
    return len > 1e-05f ? w / len : Vec3(0);
}
