#pragma once

// Enemy, GuardController, Barrier, BarrierManager, HPBarClose, ShootController,
// BulletController, EnemyChecker, Spawner.
void RegisterCombatComponents();
