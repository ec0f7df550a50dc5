#pragma once
#include <functional>

#include "platform/core/Object.h"

// Hides a scene object for a while, shows it again and then calls back. The routines run on
// the first live controller of the scene.
class MyController final : public Component {
public:
    // Without a live controller nothing is hidden (it could never be shown again); a warning
    // says so.
    static void DelayedStart(SceneObject* target, float time, std::function<void()> onFinishedCallback = {});

    // Scene event "DelayedStart": "TARGET, SECONDS" and optionally ", OBJECT, ACTION[, ARGUMENT]",
    // an operation run on OBJECT when the target is shown again.
    bool Invoke(const std::string& action, const std::string& argument) override;

private:
    void OnCreate() override;
    static Routine DelayedStartRoutine(Ref<SceneObject> target, float time, std::function<void()> onFinishedCallback);

    static inline Ref<MyController> _instance;
};
