#pragma once
#include <string>

#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "platform/core/Assets.h"
#include "tests/game/economy/Named.h"
#include "tests/support/TestWorld.h"

// The combat fixture: a flat walkable ground 80 units square, the character at (0, 0, -30)
// with 5 hit points, and a barrier manager with three box slots on the line z = 20 (x = -10,
// 10, 30). Units come from the game's own templates.
class CombatScene {
public:
    CombatScene() {
        world.LoadFixture("combat");
        world.Step();
    }
    GameManager& gm() { return *GameManager::Instance; }
    Player& player() { return *Player::Instance; }
    SceneObject& Find(const std::string& path) { return *world.scene().FindByPath(path); }
    size_t Count(const std::string& name) { return Named(world.scene(), name).size(); }

    // An enemy as a wave makes it; `join` puts it on the roster.
    Enemy& SpawnEnemy(const Vec3& at, bool join = true) {
        Enemy& e = *world.scene().Instantiate(*Load("Enemy"), at, Quat{1, 0, 0, 0}).Get<Enemy>();
        e.StartEnemy(0);
        if (join) gm().EnemySpawned(e);
        return e;
    }
    // A warrior sent to a fight position where it stands; `join` puts it on the roster.
    GuardController& SpawnWarrior(const Vec3& at, bool join = true) {
        GuardController& w =
            *world.scene().Instantiate(*Load("SoldierBoy"), at, Quat{1, 0, 0, 0}).Get<GuardController>();
        w.StartMe(0, at);
        if (join) gm().WarriorsList.emplace_back(&w);
        return w;
    }
    std::shared_ptr<Template> Load(const std::string& name) { return world.engine().assets().Get<Template>(name); }

    TestWorld world;
};
