#pragma once

// The physics layers the game puts objects on, named once. The rules put warriors on 3 and
// their bullets on 15; the level's generators take every number from here through
// `basedefence --schema`, and the level's PhysicsSettings says which of them ignore each other.
namespace layers {
inline constexpr int kWarrior = 3;
inline constexpr int kPlayer = 6;
inline constexpr int kCoin = 8;
inline constexpr int kSensor = 9;  // the units' target checkers: they touch nothing
inline constexpr int kEnemyBullet = 10;
inline constexpr int kEnemy = 11;
inline constexpr int kWarriorBullet = 15;

// Names them for the schema.
void NameGameLayers();
}  // namespace layers
