#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/bot/Sight.h"
#include "app/bot/Skill.h"
#include "game/combat/Enemy.h"
#include "game/economy/Tree.h"
#include "game/flow/GameManager.h"
#include "game/hud/Guide.h"
#include "game/player/Player.h"
#include "platform/render/Camera.h"
#include "tests/support/TestWorld.h"

namespace {

// The stock level on a screen of a given size, looked at through the autopilot's eyes.
class Sighted : public ::testing::Test {
protected:
    void Open(int width, int height) {
        world.engine().screen() = {width, height};
        world.LoadScene("Level1");
        world.StepSeconds(2);  // the opening view has settled
    }
    // A tap: the opening view gives way to the camera that follows the character.
    void Engage() {
        const Screen& s = world.engine().screen();
        const Vec2 centre(static_cast<float>(s.width) / 2, static_cast<float>(s.height) / 2);
        world.engine().input().Queue({InputEvent::Kind::MouseDown, centre});
        world.Step();
        world.engine().input().Queue({InputEvent::Kind::MouseUp, centre});
        world.Step();
    }
    bool OnScreen(const Vec3& p) {
        const Screen& s = world.engine().screen();
        const Vec3 at = Camera::Main(world.scene())->WorldToScreenPoint(p, s);
        return at.z > 0 && at.x >= 0 && at.y >= 0 && at.x <= static_cast<float>(s.width) &&
               at.y <= static_cast<float>(s.height);
    }
    // Puts the character somewhere and lets the camera follow it there.
    void Stand(const Vec3& at) {
        Player::Instance->transform().SetPosition(at);
        world.StepSeconds(3);
    }
    static bool Holds(const std::vector<Vec3>& spots, const Vec3& p) {
        return std::any_of(spots.begin(), spots.end(), [&](const Vec3& s) { return Flat(s, p) < 0.01f; });
    }
    Enemy& SpawnEnemy(const Vec3& at) {
        Enemy& e = *world.scene()
                        .Instantiate(*world.engine().assets().Get<Template>("Enemy"), at, Quat{1, 0, 0, 0})
                        .Get<Enemy>();
        e.StartEnemy(0);
        GameManager::Instance->EnemySpawned(e);
        return e;
    }
    TestWorld world;
};

// A tree is known once it has been on the screen, and stays known where it stood while the
// screen is elsewhere, even felled meanwhile; its spot back in view without it, it is gone. A
// tree never on the screen is not known at all. Portrait and landscape alike.
TEST_F(Sighted, TreesAreKnownFromTheScreenAndRememberedWhereTheyStood) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Open(w, h);
        const Skill skill = *Skill::Named("newcomer");
        Eyes eyes(skill);
        Sight v = eyes.Look(world.scene(), world.now());
        std::vector<const Tree*> shown;
        for (const Tree* t : world.scene().FindAll<Tree>()) {
            const Vec3 p = t->transform().position();
            EXPECT_EQ(Holds(v.trees, p), OnScreen(p));
            if (OnScreen(p)) shown.push_back(t);
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(v.trees.size(), shown.size());

        // Far to the south-east, away from the forest.
        Engage();
        Stand(Vec3(30, 0, -30));
        const Vec3 felled = shown.front()->transform().position();
        ASSERT_FALSE(OnScreen(felled));
        world.scene().Destroy(shown.front()->object());
        world.Step();
        v = eyes.Look(world.scene(), world.now());
        EXPECT_TRUE(Holds(v.trees, felled)) << "a tree out of view is remembered, felled or not";
        EXPECT_EQ(v.trees.size(), shown.size());

        Stand(felled + Vec3(2, 0, -2));
        ASSERT_TRUE(OnScreen(felled));
        v = eyes.Look(world.scene(), world.now());
        EXPECT_FALSE(Holds(v.trees, felled)) << "its spot is in view and it is not there";
    }
}

// An enemy is known only once seen; out of view it is remembered where it was last seen, for
// the skill's memory, and then forgotten. One that falls in view is gone at once.
TEST_F(Sighted, AnEnemyIsUnknownUntilSeenAndThenRememberedForAWhileWhereItWasLastSeen) {
    Open(540, 960);
    Engage();
    const Skill skill = *Skill::Named("good");
    Eyes eyes(skill);
    const Vec3 away(40, 0, 40), near = Player::Instance->transform().position() + Vec3(3, 0, 3);
    ASSERT_FALSE(OnScreen(away));
    ASSERT_TRUE(OnScreen(near));
    Enemy& enemy = SpawnEnemy(away);
    double now = world.now();
    EXPECT_TRUE(eyes.Look(world.scene(), now).enemies.empty()) << "never seen";

    enemy.transform().SetPosition(near);
    Sight v = eyes.Look(world.scene(), now += 0.1);
    ASSERT_EQ(v.enemies.size(), 1u);
    EXPECT_LT(Flat(v.enemies[0], near), 0.01f);

    // It walks off the screen: still where it was last seen, until the memory runs out.
    enemy.transform().SetPosition(away);
    v = eyes.Look(world.scene(), now += skill.memory - 0.2);
    ASSERT_EQ(v.enemies.size(), 1u);
    EXPECT_LT(Flat(v.enemies[0], near), 0.01f);
    EXPECT_TRUE(eyes.Look(world.scene(), now += 0.3).enemies.empty());

    Enemy& second = SpawnEnemy(near);
    ASSERT_EQ(eyes.Look(world.scene(), now += 0.1).enemies.size(), 1u);
    GameManager::Instance->RemoveEnemy(second);
    second._isAlive = false;
    EXPECT_TRUE(eyes.Look(world.scene(), now += 0.1).enemies.empty());
}

// One who does not know the level learns its places as they come into view; one who does has
// them from the first look. The guide's marks lead the way: its hand at a place in view, and
// for one out of view the point on the ground under its arrow at the screen's edge, which lies
// the way the place does.
TEST_F(Sighted, PlacesComeWithTheScreenOrFromKnowingTheLevelAndTheGuideLeadsTheWay) {
    Open(540, 960);
    Engage();
    Stand(Vec3(30, 0, -30));  // far from the base, the field and the forest
    // Eyes hold their skill by reference: it must outlive them.
    const Skill newcomerSkill = *Skill::Named("newcomer"), goodSkill = *Skill::Named("good");
    Eyes newcomer(newcomerSkill), good(goodSkill);
    const Sight a = newcomer.Look(world.scene(), world.now());
    const Sight b = good.Look(world.scene(), world.now());
    EXPECT_FALSE(a.hasSell || a.hasCollect || a.hasUpgrade || !a.pads.empty() || a.hasField);
    EXPECT_TRUE(b.hasSell && b.hasCollect && b.hasUpgrade && b.pads.size() == 2 && b.hasField);

    // The first step leads to the nearest tree, out of view from here.
    const Guide* guide = world.scene().FindFirst<Guide>();
    ASSERT_NE(guide, nullptr);
    Vec3 tree;
    ASSERT_TRUE(guide->Target(tree));
    ASSERT_FALSE(OnScreen(tree));
    ASSERT_TRUE(a.guide.active);
    ASSERT_TRUE(a.guide.leadsOff);
    EXPECT_FALSE(a.guide.pointsAt);
    const Vec3 me = Player::Instance->transform().position();
    const Vec3 way = glm::normalize(Vec3(tree.x - me.x, 0, tree.z - me.z));
    const Vec3 led = glm::normalize(Vec3(a.guide.towards.x - me.x, 0, a.guide.towards.z - me.z));
    EXPECT_GT(glm::dot(way, led), 0.8f) << "the arrow leads elsewhere";

    Stand(tree + Vec3(2, 0, -4));
    const Sight c = newcomer.Look(world.scene(), world.now());
    Vec3 now;
    ASSERT_TRUE(guide->Target(now));
    ASSERT_TRUE(OnScreen(now));
    EXPECT_TRUE(c.guide.pointsAt && !c.guide.leadsOff);
    EXPECT_LT(Flat(c.guide.place, now), 0.01f);
}

}  // namespace
