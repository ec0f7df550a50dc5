#pragma once
#include <string>

#include "platform/core/Object.h"

// A pressable area (its RectTransform). A press and release over it runs an operation named in
// scene data: `Invoke(action, argument)` on the components of `target`, in order, until one
// takes it. The press claims the pointer so the floating stick ignores it.
class Button final : public Component {
public:
    Ref<SceneObject> target;
    std::string action;
    std::string argument;
    bool interactable = true;

    // Runs the action now, as a completed click does. False when no component took it.
    bool Click();
    // Pressed by the pointer and not yet released.
    bool pressed() const { return pressed_; }

    void Fields(FieldVisitor& f) override {
        BD_FIELDS(f, target, action, argument, interactable);
    }

private:
    friend class UiSystem;
    bool pressed_ = false;
};
