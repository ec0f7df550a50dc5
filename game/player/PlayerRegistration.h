#pragma once

// LevelManager, Player, Joystick, PlayerFollow, Block, Weapon, WeaponController, Upgrader.
void RegisterPlayerComponents();
