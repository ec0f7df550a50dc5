/*
 * Throws bursts of coins and brings each one home to the character. SpawnCoins is a routine that
 * spaces out the throws, and it starts a separate MovingToTarget routine for each coin, so coins
 * already thrown fly on while later ones are still being made. Catching a coin plays the sound,
 * adds the gold, tells the event and destroys the coin, in that order.
 */
#include "game/economy/SpawnAreaCoin.h"

#include "game/common/Character.h"
#include "game/economy/Coin.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "glm/geometric.hpp"
#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsBody.h"

void SpawnAreaCoin::Fields(FieldVisitor& f) { BD_FIELDS(f, SpawnCoinPos); }

bool SpawnAreaCoin::Invoke(const std::string& action, const std::string&) {
    // False for another action lets InvokeOn go on to the next component.
    if (action != "SpawnCoin") return false;
    SpawnCoin();
    return true;
}

// The coins of a kept level that were in the air or on their way home still come home.
void SpawnAreaCoin::OnFirstFrame() {
    if (!scene().restored()) return;
    for (Coin* coin : scene().FindAll<Coin>()) StartRoutine(MovingToTarget(&coin->object()));
}

void SpawnAreaCoin::SpawnCoin() { StartRoutine(SpawnCoins()); }

Routine SpawnAreaCoin::SpawnCoins() {
    if (!GameManager::Instance) co_return;
    const GameManager& gm = *GameManager::Instance;
    // The settings are copied before the first wait, so a burst under way keeps the numbers it
    // began with.
    const int count = gm.spawnCoinCount;
    const float delay = gm.spawnCoinDelay;
    const float m = gm.gravityMultiplier;
    const float up = gm.velocityUpY;
    float x = 0, z = 0;
    for (int i = 0; i < count; ++i) {
        const Vec3 from = SpawnCoinPos ? SpawnCoinPos->position() : transform().position();
        SceneObject& coin = InstantiateAt(*LoadTemplate("Coin"), from);
        // The steps add up to a fan: (x, z) runs (2, 3), (4, 6), (6, 9), (8, 6), (10, 3), (8, 0),
        // (6, -3), (4, 0), and coins from the ninth on repeat (4, 0).
        if (i <= 2) {
            x += 2, z += 3;
        } else if (i <= 4) {
            x += 2, z -= 3;
        } else if (i <= 6) {
            x -= 2, z -= 3;
        } else if (i == 7) {
            x -= 2, z += 3;
        }
        if (auto* body = coin.Get<PhysicsBody>()) body->SetVelocity(Vec3(m * x, m * up, m * z));
        StartRoutine(MovingToTarget(&coin));
        co_await Seconds(delay);
    }
}

Routine SpawnAreaCoin::MovingToTarget(Ref<SceneObject> coin) {
    co_await Seconds(0.5);
    // The coin may have been destroyed during a wait, so its reference is tested after each one
    // before use.
    if (!coin) co_return;
    // From here the routine sets the position itself, so the coin's own physics must be gone
    // first.
    if (auto* c = coin->Get<Coin>()) c->DieTime();
    // Without a character the coin waits where it is.
    while (!Character::Instance) {
        co_await NextFrame();
        if (!coin) co_return;
    }
    float d = glm::distance(coin->transform().position(), Character::Instance->transform().position());
    const float reach = GameManager::Instance ? GameManager::Instance->_woodReachDur : 0.25f;
    const float catchDistance = GameManager::Instance ? GameManager::Instance->_woodDestroyDistance : 2.0f;
    for (;;) {
        // `d` was measured before the last move, so a coin is caught on the frame after it is
        // found within reach.
        if (d <= catchDistance) {
            if (FeedbackManager::Instance) FeedbackManager::Instance->GunShot().play(*this);
            if (PlayerDatabase::Instance) PlayerDatabase::Instance->IncreaseCoin(1);
            engine().events().Tell("coin_caught");
            Destroy(*coin);
            co_return;
        }
        if (Character::Instance) {
            const Vec3 target = Character::Instance->transform().position();
            Transform& t = coin->transform();
            d = glm::distance(t.position(), target);
            // The step shrinks with the distance: at 5 units, a reach of 0.25 and a 0.02 s frame
            // it is 5 / 0.25 * 0.02 = 0.4. The coin slows as it nears, and the catch distance is
            // what ends the flight.
            t.SetPosition(math::MoveTowards(t.position(), target, d / reach * time().frameTime()));
        }
        co_await NextFrame();
        if (!coin) co_return;
    }
}
