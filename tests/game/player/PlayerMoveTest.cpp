#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/combat/Spawner.h"
#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Joystick.h"
#include "platform/base/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"
#include "tests/game/player/PlayerWorld.h"
#include "tests/support/TestWorld.h"

namespace {

class Stick : public PlayerWorld {
protected:
    // Queues without stepping, so several events can land in the same frame.
    void Mouse(InputEvent::Kind kind, Vec2 p) { world.engine().input().Queue({kind, p, 0, {}}); }
    void Key(const char* key, bool down) {
        world.engine().input().Queue({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, {0, 0}, 0, key});
    }
    // Presses at `from`, then holds the pointer at `to` for one frame.
    void Drag(Vec2 from, Vec2 to) {
        // The press needs a frame of its own: it places the ring, and the direction changes from
        // the next frame on.
        Mouse(InputEvent::Kind::MouseDown, from);
        world.Step();
        Mouse(InputEvent::Kind::MouseMove, to);
        world.Step();
    }
    void Release(Vec2 at) {
        Mouse(InputEvent::Kind::MouseUp, at);
        world.Step();
    }
    Joystick& stick() { return *Joystick::Instance; }
    Vec3 Knob() { return Find("Canvas/Stick/Knob").transform().position(); }
    // Ring and knob must both be active, so EXPECT_FALSE(Shown()) passes if either one is hidden.
    bool Shown() { return Find("Canvas/Stick/Ring").activeSelf() && Find("Canvas/Stick/Knob").activeSelf(); }
    Vec3 Velocity() { return player->object().Get<PhysicsBody>()->velocity(); }
    bool Running() { return Find("Player/Model").Get<Animator>()->GetBool("IsRun"); }
};

TEST_F(Stick, GivesAUnitDirectionForAnyOffsetAndKeepsTheKnobInItsCircle) {
    // Ring 200 wide, range 0.5: a circle of radius 100.
    struct Case {
        Vec2 offset;
        Vec2 direction;
        Vec2 knob;  // offset of the knob from the ring's centre
    };
    // {300, 400} is 500 long: the direction is (0.6, 0.8) and the knob stops at 100 times that,
    // (60, 80). {-3, -4} is 5 long and inside the circle, so the knob follows the pointer exactly.
    // Half a pixel already gives a full unit direction, so there is no dead zone.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}},
        {{0.5f, 0}, {1, 0}, {0.5f, 0}},
        {{-3, -4}, {-0.6f, -0.8f}, {-3, -4}},
        {{300, 400}, {0.6f, 0.8f}, {60, 80}},
    };
    const Vec2 press(500, 700);
    for (const Case& c : cases) {
        Drag(press, press + c.offset);
        EXPECT_TRUE(Shown());
        EXPECT_NEAR(glm::distance(stick().direction, c.direction), 0, 1e-5f) << c.offset.x;
        EXPECT_NEAR(glm::distance(Knob(), Vec3(press + c.knob, 0)), 0, 1e-3f) << c.offset.x;
        Release(press + c.offset);
        EXPECT_FALSE(Shown());
        // The release must clear the direction, or one case would leak into the next.
        EXPECT_EQ(stick().direction, Vec2(0, 0));
    }
}

TEST_F(Stick, APressKeepsThePreviousDirectionForItsFrame) {
    world.Step();
    EXPECT_FALSE(Shown());  // hidden from the first frame
    // Planted by hand: a press that recomputed the direction at once would turn it into zero.
    stick().direction = Vec2(0, 1);
    Mouse(InputEvent::Kind::MouseDown, {300, 300});
    world.Step();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(stick().direction, Vec2(0, 1));
    EXPECT_EQ(Knob(), Vec3(300, 300, 0));
}

TEST_F(Stick, WithRangeZeroTheKnobStaysOnTheCentreAndTheCharacterNeverMoves) {
    // The circle shrinks to a point, so a 300 wide drag must still give a zero direction and not a
    // division by zero.
    stick().range = 0;
    Drag({500, 500}, {800, 500});
    world.Step();
    EXPECT_EQ(Knob(), Vec3(500, 500, 0));
    EXPECT_EQ(stick().direction, Vec2(0, 0));
    EXPECT_EQ(Velocity(), Vec3(0));
}

TEST_F(Stick, KeysSteerWhileNoPointerIsHeld) {
    Key("w", true);
    world.Step();
    EXPECT_EQ(stick().direction, Vec2(0, 1));
    Key("right", true);
    world.Step();
    // Two keys give a diagonal of length 1, about (0.71, 0.71), so steering diagonally is no
    // faster.
    EXPECT_NEAR(glm::distance(stick().direction, glm::normalize(Vec2(1, 1))), 0, 1e-6f);

    // Both keys stay down during the drag, which is why they steer again after the release without
    // new key events.
    Drag({500, 500}, {500, 400});  // a held pointer wins
    EXPECT_EQ(stick().direction, Vec2(0, -1));
    Release({500, 400});
    world.Step();
    EXPECT_NEAR(glm::distance(stick().direction, glm::normalize(Vec2(1, 1))), 0, 1e-6f);

    Key("w", false);
    Key("right", false);
    world.Step();
    EXPECT_EQ(stick().direction, Vec2(0, 0));
    world.Step(3);
    EXPECT_EQ(Velocity(), Vec3(0));
}

TEST_F(Stick, APressAButtonTookIsNotTheSticks) {
    // Claimed before the press arrives, as a button under the pointer would do.
    world.engine().input().ClaimPointer();
    Drag({500, 500}, {600, 500});
    EXPECT_FALSE(Shown());
    EXPECT_EQ(stick().direction, Vec2(0, 0));
}

TEST_F(Stick, WhenItsFingerLiftsTheOtherFingerTakesTheStickWhereItIs) {
    Input& in = world.engine().input();
    auto finger = [&](InputEvent::Kind kind, int id, Vec2 p) { in.Queue({kind, p, id, {}}); };
    finger(InputEvent::Kind::TouchBegan, 1, {500, 500});
    world.Step();
    finger(InputEvent::Kind::TouchMoved, 1, {500, 600});
    finger(InputEvent::Kind::TouchBegan, 2, {200, 300});  // a second finger: the stick stays with the first
    world.Step();
    EXPECT_EQ(stick().direction, Vec2(0, 1));
    finger(InputEvent::Kind::TouchMoved, 2, {250, 300});
    world.Step();
    EXPECT_EQ(stick().direction, Vec2(0, 1));

    finger(InputEvent::Kind::TouchEnded, 1, {500, 600});
    world.Step();
    EXPECT_EQ(stick().direction, Vec2(0, 0));
    world.Step();  // the second finger takes the stick where it rests
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Knob(), Vec3(250, 300, 0));
    finger(InputEvent::Kind::TouchMoved, 2, {150, 300});
    world.Step();
    EXPECT_EQ(stick().direction, Vec2(-1, 0));
    finger(InputEvent::Kind::TouchEnded, 2, {150, 300});
    world.Step();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(stick().direction, Vec2(0, 0));
}

TEST_F(Stick, TheOpenUpgradePanelHidesTheStickAndStopsTheCharacter) {
    Drag({500, 500}, {600, 500});
    ASSERT_EQ(stick().direction, Vec2(1, 0));
    // The panel opens in the middle of a drag; the pointer is still down, and the move queued next
    // must not bring the stick back.
    Find("Canvas/Upgrades").SetActive(true);
    Mouse(InputEvent::Kind::MouseMove, {500, 600});
    world.Step(2);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(stick().direction, Vec2(0, 0));
    EXPECT_EQ(Velocity(), Vec3(0));
}

TEST_F(Stick, TheCharacterRunsAtFullSpeedAlongTheStickAndTurnsAtOnce) {
    // A drag of half a pixel is enough for the full speed of 7.
    Drag({500, 500}, {500.5f, 500});
    EXPECT_NEAR(glm::distance(Velocity(), Vec3(7, 0, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::dot(player->transform().forward(), Vec3(1, 0, 0)), 1, 1e-5f);
    EXPECT_FALSE(Running());  // the run flag lags one frame behind the stick
    world.Step();
    EXPECT_TRUE(Running());

    PlayerDatabase::Instance->ChangeSpeedLevel(1);
    world.Step();
    EXPECT_NEAR(Velocity().x, 8, 1e-4f);
    GameManager::Instance->IsVideoPlayerSpeed = true;
    // The flag is followed by this call, which has the character take up the speed now in force: 7
    // at the start, 8 after one level, 10 with the video speed.
    player->SpeedChanged();
    world.Step();
    EXPECT_NEAR(Velocity().x, 10, 1e-4f);

    Mouse(InputEvent::Kind::MouseMove, {500, 500});  // back on the centre: stand, keep facing
    world.Step();
    EXPECT_EQ(Velocity(), Vec3(0));
    // A zero direction has no heading to turn to, so the last facing must be kept.
    EXPECT_NEAR(glm::dot(player->transform().forward(), Vec3(1, 0, 0)), 1, 1e-5f);
}

// With a tap time a short tap moves as far at every speed level as at the first, and a long
// drag soon runs at the level's full speed, as the rule says once the drag is past its start.
TEST_F(Stick, AShortTapMovesAShortWayAtEverySpeedLevel) {
    player->tapTime = 0.2f;
    struct Case {
        int level;
        float speed;
    };
    auto walk = [&](double seconds) {
        const Vec3 from = player->transform().position();
        Drag({500, 500}, {540, 500});
        world.StepSeconds(seconds - 1.0 / 60);
        Release({540, 500});
        world.StepSeconds(0.3);
        return glm::distance(player->transform().position(), from);
    };
    float first[2] = {0, 0};  // a 0.2 s and a 0.3 s tap at the first level
    for (const Case c : {Case{0, 7}, Case{1, 8}, Case{2, 10}}) {
        SCOPED_TRACE(c.level);
        while (PlayerDatabase::Instance->GetSpeedLevel() < c.level) PlayerDatabase::Instance->ChangeSpeedLevel(1);
        world.Step();
        const float tap[2] = {walk(0.2), walk(0.3)};
        if (c.level == 0) first[0] = tap[0], first[1] = tap[1];
        EXPECT_NEAR(tap[0], 7 * 0.2f, 0.25f);  // at the first level's pace
        EXPECT_NEAR(tap[0], first[0], 0.05f);
        EXPECT_LE(tap[1], first[1] * 1.1f);     // where at full speed it would go 3 units at level 3
        // Past its first moments the drag runs at full speed.
        Drag({500, 500}, {540, 500});
        world.StepSeconds(0.5);
        EXPECT_NEAR(Velocity().x, c.speed, 1e-3f);
        Release({540, 500});
    }
    // Without a tap time the character runs at full speed from the first frame.
    player->tapTime = 0;
    Drag({500, 500}, {540, 500});
    EXPECT_NEAR(Velocity().x, 10, 1e-3f);
    Release({540, 500});
}

TEST_F(Stick, CapacityFollowsItsLevelUnlessTheVideoCapacityIsOn) {
    EXPECT_EQ(Capacity(), 10);
    PlayerDatabase::Instance->ChangeCapacityLevel(1);
    EXPECT_EQ(Capacity(), 40);
    // The video capacity of 50 replaces the 40 that the level gives; it is not added to it.
    GameManager::Instance->IsVideoPlayerCapacity = true;
    player->CapacityChanged();
    EXPECT_EQ(Capacity(), 50);
}

TEST_F(Stick, FollowMarkersKeepTheirHeightAndOnlyTheNonShieldFacesAwayFromTheCamera) {
    // Recorded before the move, since the shield must follow the position without being turned.
    const Quat shieldTurn = Find("Shield").transform().rotation();
    player->transform().SetPosition(Vec3(3, 0, 4));
    world.Step();
    Transform& marker = Find("Marker").transform();
    EXPECT_NEAR(glm::distance(marker.position(), Vec3(3, 0.1f, 4)), 0, 1e-5f);
    // Points from the camera to the marker; the marker's forward must agree with it, while its
    // height stays 0.1.
    const Vec3 away = glm::normalize(marker.position() - Find("Camera").transform().position());
    EXPECT_NEAR(glm::dot(marker.forward(), away), 1, 1e-5f);
    EXPECT_NEAR(glm::distance(Find("Shield").transform().position(), Vec3(3, 0.2f, 4)), 0, 1e-5f);
    EXPECT_NEAR(math::AngleBetween(Find("Shield").transform().rotation(), shieldTurn), 0, 1e-3f);
}

TEST_F(Stick, ASecondCharacterOrStickRemovesItself) {
    SceneObject& other = world.Create("Player2");
    other.Add<Player>();
    SceneObject& otherStick = world.Create("Stick2");
    otherStick.Add<Joystick>();
    // The duplicates are gone after this one step, and the first character must still be the
    // registered instance.
    world.Step();
    EXPECT_EQ(Player::Instance.get(), player);
    EXPECT_EQ(world.scene().Find("Player2"), nullptr);
    EXPECT_EQ(world.scene().Find("Stick2"), nullptr);
    EXPECT_NE(Joystick::Instance.get(), nullptr);
}

// On the stock level, the stick held any way for a minute leaves the character on the island:
// the rim holds it at the water's edge, and it never falls off the world.
TEST(StockLevel, TheCharacterStaysOnTheMapWhicheverWayTheStickIsHeld) {
    for (int d = 0; d < 8; ++d) {
        SCOPED_TRACE(d * 45);
        TestWorld world;
        world.engine().screen() = {540, 960};
        world.LoadScene("Level1");
        Spawner::Instance->WaveStartDelay = 1e6f;  // no wave: the character lives the minute through
        logging::Capture log;
        const float a = glm::radians(45.0f * static_cast<float>(d));
        const Vec2 press{270, 480}, held = press + 320.0f * Vec2(std::sin(a), std::cos(a));
        world.engine().input().Queue({InputEvent::Kind::MouseDown, press, 0, {}});
        world.Step();
        world.engine().input().Queue({InputEvent::Kind::MouseMove, held, 0, {}});
        const Vec3 start = Player::Instance->transform().position();
        float lowest = start.y, farthest = 0;
        for (int second = 0; second < 60; ++second) {
            world.StepSeconds(1);
            const Vec3 p = Player::Instance->transform().position();
            lowest = std::min(lowest, p.y);
            farthest = std::max(farthest, std::max(std::fabs(p.x), std::fabs(p.z)));
        }
        EXPECT_GT(lowest, -0.3f);
        EXPECT_LE(farthest, 48.0f);
        EXPECT_GT(glm::distance(Player::Instance->transform().position(), start), 3.0f);  // the stick moved it
        for (const logging::Line& l : log.lines()) EXPECT_EQ(l.text.find("fell below"), std::string::npos) << l.text;
    }
}

}  // namespace
