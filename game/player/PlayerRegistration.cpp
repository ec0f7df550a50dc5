/*
 * Enters the player components into the shared component registry, each under a string equal to
 * its class name.
 */
#include "game/player/PlayerRegistration.h"

#include "game/player/Block.h"
#include "game/player/Joystick.h"
#include "game/player/LevelManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerFollow.h"
#include "game/player/Upgrader.h"
#include "game/player/Weapon.h"
#include "game/player/WeaponController.h"
#include "platform/core/Registry.h"

void RegisterPlayerComponents() {
    // Held by reference, so the entries land in the shared registry itself and not in a local
    // copy.
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<LevelManager>("LevelManager");
    r.Register<Player>("Player");
    r.Register<Joystick>("Joystick");
    r.Register<PlayerFollow>("PlayerFollow");
    r.Register<Block>("Block");
    r.Register<Weapon>("Weapon");
    r.Register<WeaponController>("WeaponController");
    // The circle that opens the upgrade shop.
    r.Register<Upgrader>("Upgrader");
}
