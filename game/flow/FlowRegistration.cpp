#include "game/GameRegistration.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayerDatabase.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Registry.h"

void RegisterFlowComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<LevelManager>("LevelManager");
    RegisterDataAsset<GameData>("data");
    r.Register<GameManager>("GameManager");
    r.Register<PlayerDatabase>("PlayerDatabase");
    r.Register<FeedbackManager>("FeedbackManager");
}
