#pragma once

// The state of a level, stored as an int.
enum class LevelStateEnum : int { WaitingTap = 0, Settings = 1, Shop = 2, Ingame = 3, Lost = 4, Won = 5 };
