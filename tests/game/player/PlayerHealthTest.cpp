/*
 * Checks how the character loses hit points, reacts to damage, chops a tree and draws its health
 * bar, using the small fixture scene. Damage is dealt by direct calls, while chopping is started
 * by a component that hands the tree to the character in physics steps, so its timing runs through
 * the real frame loop. Results are read back from the scene: effects and gold counted by object
 * name, animator flags and bar fill amounts. Death is tested on a fresh scene per case, because a
 * killed character and the ended game would spoil the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/player/Joystick.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Animator.h"
#include "platform/ui/Image.h"
#include "tests/game/economy/Named.h"
#include "tests/game/player/PlayerWorld.h"

namespace {

// Hands the character a contact with the tree in every physics step while `on`.
class AtTree final : public Component {
public:
    // Filled in after the component is added; until then the null check turns the physics step
    // into a no-op.
    Ref<Collider> tree;
    bool on = true;
    void OnPhysicsStep() override {
        if (on && Player::Instance && tree) static_cast<Component&>(*Player::Instance).OnTriggerStay(*tree);
    }
};

class PlayerHealth : public PlayerWorld {
protected:
    Animator& Model() { return *Find("Player/Model").Get<Animator>(); }
    size_t Count(const char* name) { return Named(world.scene(), name).size(); }
    AtTree& StandAtTree() {
        // The returned reference stays usable while the scene lives, so a test can break the
        // contact later by clearing `on`.
        AtTree& at = Find("Grove").Add<AtTree>();
        at.tree = &ColliderOf(Find("Grove/Tree"));
        return at;
    }
    float Fill(const char* path) { return Find(path).Get<Image>()->fillAmount; }
};

TEST(PlayerDeath, TheHitThatEmptiesTheHitPointsKillsAndClampsThemAtZero) {
    struct Case {
        std::vector<int> hits;
        size_t killingHit;  // 1-based
    };
    // From 5 hit points: {2, 3} goes 3, 0; {4, 7} goes 1, then would reach -6 and is held at 0;
    // {9} kills outright, with no surviving hit before it.
    const Case cases[] = {{{1, 1, 1, 1, 1}, 5}, {{2, 3}, 2}, {{4, 7}, 2}, {{9}, 1}};
    for (const Case& c : cases) {
        PlayerScene s;
        Player& player = *s.player;
        ASSERT_EQ(player._currentHp, 5);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            player.TakeDamage(c.hits[i]);
            // For {2, 3} the character must be alive after hit 1 (1 < 2) and dead after hit 2 (2 <
            // 2 fails).
            EXPECT_EQ(player.IsAlive, i + 1 < c.killingHit) << "hit " << i + 1;
            s.world.Step();
        }
        EXPECT_EQ(player._currentHp, 0);
        EXPECT_EQ(player.object().tag(), "Died");
        EXPECT_TRUE(GameManager::Instance->IsPlayerDied);
        EXPECT_TRUE(GameManager::Instance->IsGameEndedForever);
        EXPECT_TRUE(s.Find("Player/Model").Get<Animator>()->GetBool("IsDie"));
        EXPECT_EQ(Named(s.world.scene(), "DieParticle").size(), 1u);
        // Only surviving hits show the hit effect.
        EXPECT_EQ(Named(s.world.scene(), "WarriorHit").size(), c.killingHit > 1 ? 1u : 0u);

        // A hit on a dead character must leave the hit points at zero.
        player.TakeDamage(1);
        EXPECT_EQ(player._currentHp, 0);
    }
}

TEST_F(PlayerHealth, TwoHitsATenthApartPulseOnceAndShowOneHitEffect) {
    player->TakeDamage(1);
    EXPECT_EQ(Count("WarriorHit"), 1u);
    // The ternary keeps a missing effect from indexing an empty vector.
    EXPECT_EQ(Count("WarriorHit") ? Named(world.scene(), "WarriorHit")[0]->transform().position() : Vec3(0),
              Find("Player/Effects").transform().position());
    float peak = 0;
    // Six frames are 0.1 s. The pulse rises and falls between checks, so its largest scale is
    // sampled per frame, with a tolerance for a peak that falls between two frames.
    for (int frame = 0; frame < 6; ++frame) {
        world.Step();
        peak = std::max(peak, player->transform().localScale().x);
    }
    EXPECT_NEAR(peak, 1.25f, 0.03f);
    player->TakeDamage(1);  // 0.1 s after the first
    EXPECT_EQ(player->_currentHp, 3);
    EXPECT_EQ(Count("WarriorHit"), 1u);
    // Now 0.2 s after the first hit: a pulse restarted by the second hit would still be scaling
    // the character here.
    world.StepSeconds(0.1);
    EXPECT_EQ(player->transform().localScale(), Vec3(1));
    EXPECT_TRUE(Fields()["canChangeMyMat"].get<bool>());
    world.StepSeconds(2);
    EXPECT_EQ(Count("WarriorHit"), 0u);  // effects go after 2 seconds
}

TEST_F(PlayerHealth, StandingAtATreeSwingsAtOnceHitsAQuarterSecondLaterAndSwingsAgainAfterTheCycle) {
    StandAtTree();
    world.Step(2);  // the first physics step swings
    EXPECT_TRUE(Model().triggerSet("Attack"));
    // Cleared by hand, so that a trigger seen later must come from a new swing.
    Model().ResetTrigger("Attack");
    EXPECT_TRUE(player->IsAttacking);
    world.StepSeconds(0.2);
    EXPECT_EQ(Count("Gold"), 0u);
    world.StepSeconds(0.1);
    EXPECT_EQ(Count("Gold"), 1u);

    world.StepSeconds(0.9);  // 1.23 s after the swing
    EXPECT_FALSE(Model().triggerSet("Attack"));
    // This brackets the cycle: no second swing by 1.23 s, one by about 1.28 s.
    world.StepSeconds(0.05);
    EXPECT_TRUE(Model().triggerSet("Attack"));
    world.StepSeconds(0.3);
    EXPECT_EQ(Count("Gold"), 2u);
}

// The swing starts in a physics step; its wait counts from that frame's game time, so the hit
// comes a whole quarter second, 15 frames, later.
TEST_F(PlayerHealth, TheHitLandsExactlyTheChopDelayAfterTheSwing) {
    StandAtTree();
    int frames = 0;
    while (!Model().triggerSet("Attack") && frames < 10) {
        world.Step();
        ++frames;
    }
    ASSERT_TRUE(Model().triggerSet("Attack"));
    // Taken after the step that swung, so the 15 frames counted below are 15 / 60 = 0.25 s.
    const double swing = world.now();
    frames = 0;
    while (Count("Gold") == 0 && frames < 30) {
        world.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_NEAR(world.now() - swing, GameManager::Instance->chopDelay, 1e-6);
}

TEST_F(PlayerHealth, WalkingAwayRightAfterASwingStillHitsTheTreeAndStartsNoOther) {
    AtTree& at = StandAtTree();
    world.Step(2);
    // The contact ends while the hit is still pending.
    at.on = false;
    world.StepSeconds(0.3);
    EXPECT_EQ(Count("Gold"), 1u);
    world.StepSeconds(1);
    EXPECT_FALSE(player->IsAttacking);
    // Long enough for another swing and hit, had one been started.
    world.StepSeconds(1);
    EXPECT_EQ(Count("Gold"), 1u);
}

TEST_F(PlayerHealth, DuringAChopTheCharacterFacesTheTreeAndStillSlidesWithTheStick) {
    StandAtTree();
    world.Step(2);
    Joystick::Instance->direction = Vec2(1, 0);
    world.Step();
    const Vec3 toTree = glm::normalize(Find("Grove/Tree").transform().position() - player->transform().position());
    // A dot product of 1 means facing the tree exactly, although the body moves along x at full
    // speed.
    EXPECT_NEAR(glm::dot(player->transform().forward(), toTree), 1, 1e-4f);
    EXPECT_NEAR(player->object().Get<PhysicsBody>()->velocity().x, 7, 1e-4f);
}

TEST_F(PlayerHealth, TheTrailingBarFallsAtHurtSpeedAndJumpsUpOnARefill) {
    player->TakeDamage(4);
    world.Step();
    EXPECT_FLOAT_EQ(Fill("Player/HpBar/Fill"), 0.2f);
    world.StepSeconds(0.5);
    // The trail starts at 1 and loses 0.9 per second, so after 0.5 s it stands near 0.55 while the
    // main fill is already at 1 / 5.
    EXPECT_NEAR(Fill("Player/HpBar/Trail"), 1 - 0.9f * 0.5f, 0.02f);
    world.StepSeconds(0.45);  // 0.8 of fill at 0.9 per second takes 0.89 s
    EXPECT_FLOAT_EQ(Fill("Player/HpBar/Trail"), 0.2f);

    PlayerDatabase::Instance->ChangeHealtLevel(1);  // a health upgrade refills
    EXPECT_EQ(player->_currentHp, 10);
    world.Step();
    EXPECT_FLOAT_EQ(Fill("Player/HpBar/Fill"), 1);
    EXPECT_FLOAT_EQ(Fill("Player/HpBar/Trail"), 1);

    player->transform().SetEulerAngles(Vec3(0, 90, 0));
    world.Step();
    // The character has turned by 90 degrees, yet the bar keeps the identity rotation in world
    // space.
    EXPECT_NEAR(math::AngleBetween(Find("Player/HpBar").transform().rotation(), Quat(1, 0, 0, 0)), 0, 1e-3f);
}

}  // namespace
