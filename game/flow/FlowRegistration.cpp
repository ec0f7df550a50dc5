#include "game/GameRegistration.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameData.h"
#include "game/flow/LevelManager.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Registry.h"

void RegisterFlowComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<LevelManager>("LevelManager");
    RegisterDataAsset<GameData>("data");
    r.Register<FeedbackManager>("FeedbackManager");
}
