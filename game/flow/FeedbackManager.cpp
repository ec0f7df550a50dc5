#include "game/flow/FeedbackManager.h"

#include "platform/core/Object.h"

void FeedbackManager::OnCreate() {
    if (Instance)
        Destroy(object());
    else
        Instance = this;
}
