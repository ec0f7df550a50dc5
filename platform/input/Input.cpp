/*
 * Folds queued raw events into one frame's input state. Each BeginFrame clears last frame's edges,
 * applies the queue in arrival order, then works out who holds the pointer. The pointer queries
 * read the front entry of touches_ and fall back to the mouse only when no finger is listed. A
 * lifted finger stays listed for that frame, so its release can be seen.
 */
#include "platform/input/Input.h"

#include <algorithm>

// Keys still physically down read as released afterwards, and their next KeyDown counts as a new
// press. The mouse position is kept.
void Input::Reset() {
    queued_.clear();
    touches_.clear();
    beganThisFrame_.clear();
    mouseDown_ = mouseHeld_ = mouseUp_ = false;
    keys_.clear();
    pointerClaimed_ = pointerClaimHeld_ = false;
    pointerFinger_ = -1;
    handedOver_ = false;
}

void Input::BeginFrame() {
    // Fingers that ended last frame are gone; the rest are stationary until an event says more.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;
    mouseDown_ = mouseUp_ = false;
    beganThisFrame_.clear();
    // Only the edges are cleared; held carries over until a KeyUp.
    for (auto& [name, k] : keys_) k.down = k.up = false;
    // A claim lasts from the press that made it to its release.
    if (!pointerClaimHeld_) pointerClaimed_ = false;

    for (const InputEvent& e : queued_) {
        auto finger = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
        switch (e.kind) {
            case InputEvent::Kind::MouseDown:
                mouseDown_ = true;
                mouseHeld_ = true;
                mousePosition_ = e.position;
                break;
            case InputEvent::Kind::MouseMove:
                mousePosition_ = e.position;
                break;
            case InputEvent::Kind::MouseUp:
                mouseUp_ = true;
                mouseHeld_ = false;
                mousePosition_ = e.position;
                break;
            case InputEvent::Kind::TouchBegan:
                // Noted apart from the phase, which a TouchEnded in the same batch would
                // overwrite.
                beganThisFrame_.push_back(e.fingerId);
                // New fingers go to the back, which keeps the earliest one in front. An id already
                // listed is restarted in place.
                if (finger == touches_.end()) touches_.push_back({e.fingerId, e.position, TouchPhase::Began});
                else *finger = {e.fingerId, e.position, TouchPhase::Began};
                break;
            case InputEvent::Kind::TouchMoved:
            case InputEvent::Kind::TouchStationary:
                if (finger != touches_.end()) {
                    finger->position = e.position;
                    // Began outranks a move in the same frame, so the press is still seen, at the
                    // newest position.
                    if (finger->phase != TouchPhase::Began)
                        finger->phase = e.kind == InputEvent::Kind::TouchMoved ? TouchPhase::Moved : TouchPhase::Stationary;
                }
                break;
            case InputEvent::Kind::TouchEnded:
            case InputEvent::Kind::TouchCanceled:
                if (finger != touches_.end()) {
                    finger->position = e.position;
                    finger->phase = e.kind == InputEvent::Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
                }
                break;
            case InputEvent::Kind::KeyDown: {
                KeyState& k = keys_[e.key];
                // Repeated KeyDown events while the key is held make no new press. Down and up
                // within one frame set both edges and leave held false.
                if (!k.held) k.down = true;
                k.held = true;
                break;
            }
            case InputEvent::Kind::KeyUp: {
                KeyState& k = keys_[e.key];
                if (k.held) k.up = true;
                k.held = false;
                break;
            }
        }
    }
    queued_.clear();
    // The finger that held the pointer was lifted last frame and another one is still down.
    const int front = touches_.empty() ? -1 : touches_.front().fingerId;
    // Say fingers 3 and 5 are down and 3 lifts: that frame 3 is still in front, as Ended. Next
    // frame 3 is erased, 5 is in front and pointerFinger_ is still 3, so this is true. The frame
    // after, pointerFinger_ is 5 and it is false again.
    handedOver_ = pointerFinger_ >= 0 && front >= 0 && front != pointerFinger_ &&
                  touches_.front().phase != TouchPhase::Began &&
                  std::find(beganThisFrame_.begin(), beganThisFrame_.end(), front) == beganThisFrame_.end();
    pointerFinger_ = front;
    // pointerClaimed_ itself stays set through the release frame; the next BeginFrame drops it.
    if (pointerUp()) pointerClaimHeld_ = false;
}

// Looks up with find, as operator[] would add an entry and cannot be used on a const map.
bool Input::key(const std::string& name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.held;
}
bool Input::keyDown(const std::string& name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.down;
}
bool Input::keyUp(const std::string& name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.up;
}

bool Input::pointerDown() const {
    if (touches_.empty()) return mouseDown_;
    // A tap that began and ended within one frame still counts as a press.
    const int id = touches_.front().fingerId;
    return handedOver_ || touches_.front().phase == TouchPhase::Began ||
           std::find(beganThisFrame_.begin(), beganThisFrame_.end(), id) != beganThisFrame_.end();
}
bool Input::pointerHeld() const {
    if (touches_.empty()) return mouseHeld_;
    const TouchPhase p = touches_.front().phase;
    return p == TouchPhase::Moved || p == TouchPhase::Stationary || p == TouchPhase::Began;
}
bool Input::pointerUp() const {
    if (touches_.empty()) return mouseUp_;
    const TouchPhase p = touches_.front().phase;
    return p == TouchPhase::Ended || p == TouchPhase::Canceled;
}
Vec2 Input::pointerPosition() const { return touches_.empty() ? mousePosition_ : touches_.front().position; }
