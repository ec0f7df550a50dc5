#include "game/flow/MyController.h"

#include "platform/base/Log.h"

void MyController::OnCreate() {
    if (!_instance) _instance = this;
}

void MyController::DelayedStart(SceneObject* target, float time, std::function<void()> onFinishedCallback) {
    MyController* runner = _instance.get();
    if (!runner) {
        logging::Warning("DelayedStart needs a live MyController in the scene; nothing was hidden");
        return;
    }
    runner->StartRoutine(DelayedStartRoutine(Ref<SceneObject>(target), time, std::move(onFinishedCallback)));
}

Routine MyController::DelayedStartRoutine(Ref<SceneObject> target, float time, std::function<void()> onFinishedCallback) {
    if (target && target->activeInHierarchy()) target->SetActive(false);
    co_await Seconds(time);
    if (target) target->SetActive(true);
    if (onFinishedCallback) onFinishedCallback();
}
