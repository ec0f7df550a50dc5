/*
 * Switches an object off, waits, switches it back on and then runs an optional callback. Invoke
 * turns a scene event's text into a target, a delay and a follow-up action and passes them to the
 * static DelayedStart, which starts the coroutine on the controller that OnCreate stored in
 * _instance.
 */
#include "game/flow/MyController.h"

#include "game/common/EventArguments.h"
#include "platform/base/Log.h"
#include "platform/core/Scene.h"

void MyController::OnCreate() {
    if (!_instance) _instance = this;
}

bool MyController::Invoke(const std::string& action, const std::string& argument) {
    if (action != "DelayedStart") return false;
    const EventArguments args(argument);
    SceneObject* target = args.Object(0, scene());
    float time = 0;
    SceneObject* then = args.Object(2, scene());
    // Two arguments mean no follow-up. A third must name an object and then needs a fourth for its
    // action, so exactly three are refused.
    if (!target || !args.Number(1, time) || (args.size() > 2 && (!then || args.size() < 4))) {
        WarnBadArgument(object().path(), action, argument, "\"TARGET, SECONDS[, OBJECT, ACTION[, ARGUMENT]]\"");
        // Still true: the action was recognised, only its arguments were bad.
        return true;
    }
    std::function<void()> callback;
    if (then) {
        // The object is held as a Ref and looked up when the callback runs, since it may be gone
        // after the wait.
        callback = [object = Ref<SceneObject>(then), operation = args.Text(3), rest = args.From(4)]() {
            SceneObject* o = object.get();
            if (o && !InvokeOn(*o, operation, rest))
                logging::Warning("DelayedStart: no component of " + o->path() + " takes the action '" + operation + "'");
        };
    }
    DelayedStart(target, time, std::move(callback));
    return true;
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
