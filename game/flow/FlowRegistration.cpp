/*
 * Registers the level's data asset type and its flow components with the platform's registry, each
 * under a text name. The registry is a single shared instance, so one call serves the whole
 * program.
 */
#include "game/flow/FlowRegistration.h"

#include "game/flow/FPSCounter.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameData.h"
#include "game/flow/GameManager.h"
#include "game/flow/Loader.h"
#include "game/flow/MyController.h"
#include "game/flow/PlayerDatabase.h"
#include "game/flow/UIManager.h"
#include "platform/core/DataAsset.h"
#include "platform/core/Registry.h"

void RegisterFlowComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    RegisterDataAsset<GameData>("data");
    // The string is a key separate from the C++ class name: renaming the class leaves it as it is.
    r.Register<GameManager>("GameManager");
    r.Register<PlayerDatabase>("PlayerDatabase");
    r.Register<FeedbackManager>("FeedbackManager");
    r.Register<Loader>("Loader");
    r.Register<MyController>("MyController");
    r.Register<FPSCounter>("FPSCounter");
    // The upgrade shop's head-up display (the circle that opens it is the player's Upgrader).
    r.Register<UIManager>("UIManager");
}
