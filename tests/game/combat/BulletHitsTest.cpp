#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/combat/Army.h"
#include "game/combat/BarrierManager.h"
#include "game/combat/BulletController.h"
#include "game/combat/Enemy.h"
#include "game/combat/GuardController.h"
#include "game/flow/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/support/TestWorld.h"

namespace {

// One contact of a bullet, as its own components hear it: when, what, and where both stood, to
// the bit.
struct Hit {
    uint64_t frame;
    std::string kind;
    std::string other;
    Vec3 bullet, at;
    bool operator==(const Hit& o) const {
        return frame == o.frame && kind == o.kind && other == o.other && std::memcmp(&bullet, &o.bullet, sizeof(Vec3)) == 0 &&
               std::memcmp(&at, &o.at, sizeof(Vec3)) == 0;
    }
};

std::string Describe(const Hit& h) {
    std::ostringstream s;
    s << "frame " << h.frame << " " << h.kind << " " << h.other << " at (" << h.at.x << ", " << h.at.z << ") by a bullet at ("
      << h.bullet.x << ", " << h.bullet.z << ")";
    return s.str();
}

// Hears every contact of the bullet it rides on, after the bullet's own controller.
class HitLog final : public Component {
public:
    std::vector<Hit>* hits = nullptr;
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* kind, Collider& other) {
        hits->push_back({time().frameCount(), kind, other.object().name(), transform().position(), other.transform().position()});
    }
};

// Plays `frames` frames of a fight set up by `setUp`, the moving triggers in or out of the
// broadphase, with a log on every bullet from its first step.
std::vector<Hit> Replay(bool inBroadphase, const std::function<void(TestWorld&)>& setUp, int frames) {
    // Contacts go out in the order of the colliders' handles: both replays hand out the same
    // numbers, lowest free first.
    handles::Table& table = handles::table();
    std::sort(table.free.begin(), table.free.end(), std::greater<>());
    TestWorld world;
    setUp(world);
    world.scene().System<PhysicsWorld>().KeepMovingTriggersInBroadphase(inBroadphase);
    std::vector<Hit> hits;
    for (int i = 0; i < frames; ++i) {
        world.Step();
        for (BulletController* b : world.scene().FindAll<BulletController>())
            if (!b->object().Get<HitLog>()) b->object().Add<HitLog>().hits = &hits;
    }
    return hits;
}

void ExpectSameHits(const std::function<void(TestWorld&)>& setUp, int frames, size_t atLeast) {
    const std::vector<Hit> kept = Replay(true, setUp, frames);
    const std::vector<Hit> searched = Replay(false, setUp, frames);
    EXPECT_GE(kept.size(), atLeast);
    size_t same = 0;
    while (same < kept.size() && same < searched.size() && kept[same] == searched[same]) ++same;
    ASSERT_EQ(kept.size(), searched.size()) << "first difference: "
                                            << (same < kept.size() ? Describe(kept[same]) : "none") << " / "
                                            << (same < searched.size() ? Describe(searched[same]) : "none");
    if (same < kept.size()) ADD_FAILURE() << "hit " << same << ": " << Describe(kept[same]) << " / " << Describe(searched[same]);
}

// A bullet that moves finds what it touches by a search of its own, out of the broadphase: the
// stock fights give every hit, stay and exit in the same frame and order as with the bullets
// in the broadphase, and everything hit stands where it stood.
TEST(BulletHits, TheStockLevelsWavesHitAsWithTheBulletsInTheBroadphase) {
    // Left alone, with an army: the waves shoot the character, the warriors and the barriers,
    // the warriors shoot back.
    ExpectSameHits(
        [](TestWorld& w) {
            w.LoadScene("Level1");
            w.Step();
            for (int i = 0; i < 6; ++i) SpawnWarrior(*GameManager::Instance, 0, Vec3(0, 0, 2));
            for (int i = 0; i < 2; ++i) BarrierManager::Instance->AddBarrier();
        },
        60 * 200, 100);
}

TEST(BulletHits, ACrowdedFightHitsAsWithTheBulletsInTheBroadphase) {
    // Rows of enemies against rows of warriors behind barriers, bullets thick in the air.
    ExpectSameHits(
        [](TestWorld& w) {
            w.LoadFixture("combat");
            w.Step();
            GameManager& gm = *GameManager::Instance;
            gm.enemyHPs = {40, 1, 1};
            for (int i = 0; i < 60; ++i) {
                const Vec3 at{-30.0f + 3.0f * static_cast<float>(i % 20), 0, 10.0f - 2.0f * static_cast<float>(i / 20)};
                SceneObject& s = w.scene().Instantiate(*w.engine().assets().Get<Template>("SoldierBoy"), at, Quat{1, 0, 0, 0});
                GuardController& g = *s.Get<GuardController>();
                g.StartMe(0, at);
                gm.WarriorsList.emplace_back(&g);
            }
            for (int i = 0; i < 200; ++i) {
                const Vec3 at{-38.0f + 4.0f * static_cast<float>(i % 20), 0, 32.0f + 2.0f * static_cast<float>(i / 20)};
                auto& e = *w.scene().Instantiate(*w.engine().assets().Get<Template>("Enemy"), at, Quat{1, 0, 0, 0}).Get<Enemy>();
                e.StartEnemy(0);
                gm.EnemySpawned(e);
            }
            for (int i = 0; i < 3; ++i) BarrierManager::Instance->AddBarrier();
        },
        60 * 15, 5000);
}

}  // namespace
