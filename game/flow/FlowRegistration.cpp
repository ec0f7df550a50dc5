#include "game/GameRegistration.h"
#include "game/flow/FeedbackManager.h"
#include "platform/core/Registry.h"

void RegisterFlowComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<FeedbackManager>("FeedbackManager");
}
