#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/base/Math.h"

// Phase of a finger, numbered as the game stores it.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};  // pixels from the bottom-left corner
    TouchPhase phase = TouchPhase::Began;
};

// One raw input event, as a backend (window, script) delivers it.
struct InputEvent {
    enum class Kind { MouseDown, MouseMove, MouseUp, TouchBegan, TouchMoved, TouchStationary, TouchEnded, TouchCanceled, KeyDown, KeyUp };
    Kind kind;
    Vec2 position{0, 0};  // pixels from the bottom-left corner
    int fingerId = 0;
    std::string key;  // lower-case key name: "w", "left", "space", ...
};

// The input model of a frame: touches, the primary mouse button, the pointer and keys. Backends
// queue events; BeginFrame folds them into this frame's state.
class Input {
public:
    void Queue(const InputEvent& e) { queued_.push_back(e); }
    // Events waiting for the next frame, in order (what a recorder saves).
    const std::vector<InputEvent>& queued() const { return queued_; }
    void BeginFrame();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }

    bool mouseDown() const { return mouseDown_; }   // went down this frame
    bool mouseHeld() const { return mouseHeld_; }   // is down now
    bool mouseUp() const { return mouseUp_; }       // went up this frame
    Vec2 mousePosition() const { return mousePosition_; }

    bool key(const std::string& name) const;      // held
    bool keyDown(const std::string& name) const;  // went down this frame
    bool keyUp(const std::string& name) const;

    // The primary pointer: the finger that holds it (the earliest of those down) when there is
    // one, else the mouse. When that finger lifts while another stays down, the next frame the
    // other one takes the pointer over where it is, as a press of its own.
    bool pointerDown() const;
    bool pointerHeld() const;
    bool pointerUp() const;
    Vec2 pointerPosition() const;
    // This frame's press is a hand-over from a lifted finger, not a new touch (a button leaves it).
    bool pointerHandedOver() const { return handedOver_; }

    // A button took this frame's press; the floating stick leaves it alone.
    void ClaimPointer() { pointerClaimed_ = pointerClaimHeld_ = true; }
    bool pointerClaimed() const { return pointerClaimed_; }

    void Reset();

private:
    std::vector<InputEvent> queued_;
    std::vector<Touch> touches_;
    std::vector<int> beganThisFrame_;  // fingers that went down this frame, even if already up
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    Vec2 mousePosition_{0, 0};
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    std::map<std::string, KeyState> keys_;
    bool pointerClaimed_ = false;
    bool pointerClaimHeld_ = false;
    int pointerFinger_ = -1;  // the finger that held the pointer last frame; -1: none
    bool handedOver_ = false;
};
