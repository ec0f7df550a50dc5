/*
 * Follows coins from launch to catch: the fan of launch velocities, the delay between coins, the
 * gold and feedback for a catch, repeated bursts from a timer, the floor, and the shrinking flight
 * of a sent coin. In the burst tests the spawner or timer is started and the world is then stepped
 * frame by frame, with every new coin recorded as it is first seen. The last two tests create a
 * coin from its template and drive it directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/economy/Coin.h"
#include "game/economy/CoinBurstTimer.h"
#include "game/economy/SpawnAreaCoin.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Player.h"
#include "platform/physics/PhysicsBody.h"
#include "tests/game/economy/Named.h"
#include "tests/support/TestWorld.h"

namespace {

// The three records grow together and are not cleared within a test: a handle new to `seen` adds
// one entry to `launches` and one to `spawnTimes`, so index i is the same coin in both.
class CoinBurst : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("economy_coins");
        world.Step();
        spawner = world.scene().FindByPath("Spawner")->Get<SpawnAreaCoin>();
        // Gold is checked as a gain over this amount, whatever balance the database starts with.
        startGold = PlayerDatabase::Instance->GetCoin();
    }
    // Steps one frame at a time for `seconds`, noting each new coin's velocity and spawn time.
    void Watch(double seconds) {
        const double end = world.now() + seconds;
        // Looks before the first step too, or a coin that already exists would be noted a frame
        // late.
        Note();
        // The small margin keeps rounding in the summed frame times from adding a frame: one
        // second at 0.05 is 20 steps, not 21.
        while (world.now() + 1e-7 < end) {
            world.Step(1, dt);
            Note();
        }
    }
    void Note() {
        for (SceneObject* c : Named(world.scene(), "Coin"))
            if (seen.insert({c->handleId().index, c->handleId().generation}).second) {
                launches.push_back(c->Get<PhysicsBody>()->velocity());
                spawnTimes.push_back(world.now());
            }
    }
    void MovePlayer(const Vec3& p) { Player::Instance->transform().SetPosition(p); }

    // Coins come 0.1 seconds apart, which is two of these frames.
    static constexpr float dt = 0.05f;  // a whole number of frames per coin delay
    TestWorld world;
    SpawnAreaCoin* spawner = nullptr;
    int startGold = 0;
    std::set<std::pair<uint32_t, uint32_t>> seen;  // handles: a caught coin's memory is reused
    std::vector<Vec3> launches;
    std::vector<double> spawnTimes;
};

TEST_F(CoinBurst, EightCoinsFanOutWithTheirLaunchVelocities) {
    const double start = world.now();
    spawner->SpawnCoin();
    Watch(1.0);
    // The upward speed stays at 25 while x moves by 10 and z by 15 from coin to coin, tracing a
    // closed diamond; one more step from the eighth would lead back to the first.
    const Vec3 expected[] = {{10, 25, 15}, {20, 25, 30}, {30, 25, 45}, {40, 25, 30},
                             {50, 25, 15}, {40, 25, 0},  {30, 25, -15}, {20, 25, 0}};
    ASSERT_EQ(launches.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(launches[i], expected[i]) << "coin " << i;
        // Coin 7 is due at 0.7 seconds, well inside the second watched. A coin is seen only at a
        // frame's end, hence the tolerance of one frame.
        EXPECT_NEAR(spawnTimes[i] - start, 0.1 * i, dt + 1e-6) << "coin " << i;
    }
}

TEST_F(CoinBurst, CoinsAfterTheEighthKeepTheLastOffsetAndNoneComeForACountOfZero) {
    GameManager::Instance->spawnCoinCount = 10;
    spawner->SpawnCoin();
    // The tenth coin is due after 0.9 seconds.
    Watch(1.2);
    ASSERT_EQ(launches.size(), 10u);
    EXPECT_EQ(launches[8], Vec3(20, 25, 0));
    EXPECT_EQ(launches[9], Vec3(20, 25, 0));

    GameManager::Instance->spawnCoinCount = 0;
    // `seen` keeps caught coins as well, so coins of the first burst that vanish meanwhile cannot
    // disturb the comparison.
    const size_t before = seen.size();
    spawner->SpawnCoin();
    Watch(0.5);
    EXPECT_EQ(seen.size(), before);
}

TEST_F(CoinBurst, EveryCoinHomesInAndAddsOneGold) {
    MovePlayer({5, 0, 8});
    spawner->SpawnCoin();
    spawner->SpawnCoin();  // two bursts side by side
    Watch(6);
    EXPECT_EQ(launches.size(), 16u);
    EXPECT_TRUE(Named(world.scene(), "Coin").empty());
    // Two bursts of 8 overlap without cutting each other short, and each catch gives one gold and
    // one play of the feedback.
    EXPECT_EQ(PlayerDatabase::Instance->GetCoin(), startGold + 16);
    EXPECT_EQ(FeedbackManager::Instance->GunShot().plays(), 16);
}

TEST_F(CoinBurst, ACoinWithinCatchDistanceIsCaughtOnTheFirstCheck) {
    GameManager::Instance->spawnCoinCount = 1;
    GameManager::Instance->gravityMultiplier = 0;  // thrown with no speed
    // With no launch speed the coin stays by the mouth, so putting the player there means that
    // only the wait before the first check delays the catch.
    MovePlayer(world.scene().FindByPath("Spawner/Mouth")->transform().position());
    spawner->SpawnCoin();
    // At 0.4 seconds the coin is still there although the player is in reach; by 0.5 it has been
    // caught.
    Watch(0.5 - 2 * dt);
    EXPECT_EQ(Named(world.scene(), "Coin").size(), 1u);
    EXPECT_EQ(PlayerDatabase::Instance->GetCoin(), startGold);
    Watch(2 * dt);
    EXPECT_TRUE(Named(world.scene(), "Coin").empty());
    EXPECT_EQ(PlayerDatabase::Instance->GetCoin(), startGold + 1);
}

TEST_F(CoinBurst, ATimerStartsABurstAfterItsFirstDelayAndThenEveryInterval) {
    GameManager::Instance->spawnCoinCount = 1;
    CoinBurstTimer& timer = world.scene().FindByPath("Spawner")->Add<CoinBurstTimer>();
    timer.firstDelay = 1;
    timer.interval = 2;
    // Watching ends at 0.95, 1.05 and 5.05 seconds in turn, so one frame on either side encloses
    // the first burst.
    Watch(1 - dt);
    EXPECT_EQ(seen.size(), 0u);
    Watch(2 * dt);
    EXPECT_EQ(seen.size(), 1u);
    Watch(4);
    EXPECT_EQ(seen.size(), 3u);  // at 1, 3 and 5 seconds
}

TEST_F(CoinBurst, TheFloorHoldsAThrownCoinButNotAHomingOne) {
    SceneObject& coin = world.scene().Instantiate(*world.engine().assets().Get<Template>("Coin"));
    // Kinematic, so gravity does not move the coin and the change in height comes from the floor
    // alone.
    coin.Get<PhysicsBody>()->SetKinematic(true);
    coin.transform().SetPosition({0, -3, 0});
    world.Step(1, dt);
    EXPECT_FLOAT_EQ(coin.transform().position().y, -0.7f);

    // Homing drops the physics body and lifts the floor limit, so the same height of -3 now
    // stands.
    coin.Get<Coin>()->DieTime();
    coin.transform().SetPosition({0, -3, 0});
    world.Step(1, dt);
    EXPECT_FLOAT_EQ(coin.transform().position().y, -3.0f);
    EXPECT_EQ(coin.Get<PhysicsBody>(), nullptr);
    EXPECT_TRUE(coin.Get<Coin>()->IsTimeToDie);
}

TEST_F(CoinBurst, ASentCoinShrinksAndBlendsToItsTargetThenGoes) {
    SceneObject& coin = world.scene().Instantiate(*world.engine().assets().Get<Template>("Coin"));
    coin.transform().SetPosition({10, 0, 0});
    coin.Get<Coin>()->Invoke("Freeze", "");
    ASSERT_TRUE(coin.Get<Coin>()->Invoke("Send", ""));
    // Frames as long as a physics step make one frame run one physics step, so the result can be
    // computed exactly.
    const float step = world.engine().time().physicsStep();
    world.Step(1, step);  // one physics step
    // The coin covers a fraction 15 * step of the remaining distance to x = 0, whereas its scale
    // falls by a fixed 450 * step.
    EXPECT_NEAR(coin.transform().position().x, 10 - 10 * step * 15, 1e-4f);
    EXPECT_NEAR(coin.transform().localScale().x, 1 - 450 * step, 1e-4f);
    world.StepSeconds(1, step);
    EXPECT_TRUE(Named(world.scene(), "Coin").empty());
}

}  // namespace
