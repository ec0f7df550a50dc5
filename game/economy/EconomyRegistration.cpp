/*
 * Registers the economy's components with the shared component registry, each under a string equal
 * to its class name. The headers are included for the full types that the Register template is
 * given. A renamed class can keep its string, since the two are separate arguments, and so keep
 * its registered name.
 */
#include "game/economy/EconomyRegistration.h"

#include "game/economy/Coin.h"
#include "game/economy/CoinBurstTimer.h"
#include "game/economy/CollectArea.h"
#include "game/economy/SellArea.h"
#include "game/economy/SpawnArea.h"
#include "game/economy/SpawnAreaCoin.h"
#include "game/economy/SpawnAreasParent.h"
#include "game/economy/Tree.h"
#include "game/economy/Trunk.h"
#include "game/economy/WarriorSpawnAreaManager.h"
#include "game/economy/Wheat.h"
#include "platform/core/Registry.h"

void RegisterEconomyComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Tree>("Tree");
    r.Register<Trunk>("Trunk");
    r.Register<Wheat>("Wheat");
    r.Register<CollectArea>("CollectArea");
    r.Register<SellArea>("SellArea");
    r.Register<Coin>("Coin");
    r.Register<SpawnAreaCoin>("SpawnAreaCoin");
    r.Register<CoinBurstTimer>("CoinBurstTimer");
    r.Register<SpawnArea>("SpawnArea");
    r.Register<SpawnAreasParent>("SpawnAreasParent");
    r.Register<WarriorSpawnAreaManager>("WarriorSpawnAreaManager");
}
