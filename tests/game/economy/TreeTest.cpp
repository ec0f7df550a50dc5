/*
 * Chops trees directly and counts by name what each chop leaves in the scene: a "Gold" piece and a
 * "Hit" each time, and one "Smoke" when the tree falls. The counts go through Named, which passes
 * over objects already waiting to be destroyed. Chops need no frame between them, while the
 * removal of the tree and the fading of the effects are checked only after stepping. The other
 * cases look at where the pieces land, how they are turned, and whether the drop point is chosen
 * again for each chop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <set>

#include "game/economy/Tree.h"
#include "game/flow/FeedbackManager.h"
#include "game/flow/GameManager.h"
#include "tests/game/economy/Named.h"
#include "tests/support/TestWorld.h"

namespace {

class TreeChops : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadFixture("economy_tree");
        world.Step();
        tree = world.scene().FindByPath("Tree")->Get<Tree>();
    }
    size_t Count(const std::string& name) { return Named(world.scene(), name).size(); }
    TestWorld world;
    Tree* tree = nullptr;
};

TEST_F(TreeChops, ThirdChopOfAHealthThreeTreeFellsItWithEveryEffect) {
    // Read before the first chop, because chops shake the tree and the felled tree is gone after
    // the next frame.
    const Vec3 at = tree->transform().position();
    FeedbackPlayer& wood = FeedbackManager::Instance->Wood();
    for (int chop = 1; chop <= 2; ++chop) {
        tree->Chop();
        EXPECT_EQ(Count("Gold"), size_t(chop));
        EXPECT_EQ(Count("Hit"), size_t(chop));
        EXPECT_EQ(wood.plays(), chop);
        EXPECT_FALSE(tree->IsDead);
    }
    EXPECT_EQ(Count("Smoke"), 0u);

    // Taken after two chops, so a higher number later can only come from the third.
    const size_t tweensBefore = world.scene().tweens().running();
    tree->Chop();
    EXPECT_TRUE(tree->IsDead);
    EXPECT_EQ(Count("Gold"), 3u);
    EXPECT_EQ(Count("Hit"), 3u);
    EXPECT_EQ(wood.plays(), 3);
    EXPECT_GT(world.scene().tweens().running(), tweensBefore);  // the felling chop still shakes
    ASSERT_EQ(Count("Smoke"), 1u);
    EXPECT_EQ(Named(world.scene(), "Smoke")[0]->transform().position(), at);
    // Index 2 stands for the third chop's effect, which relies on scene.objects() listing objects
    // in the order they were made.
    EXPECT_EQ(Named(world.scene(), "Hit")[2]->transform().position(), at + Vec3(0, 1.5f, 0));

    // The spawn point goes back to the game manager's free list.
    const auto& free = GameManager::Instance->chestSpawnposes;
    // Compared by address, so another free point at the same place would not pass for this one.
    const Transform* spawnPoint = &world.scene().FindByPath("SpawnPoint")->transform();
    EXPECT_TRUE(std::any_of(free.begin(), free.end(), [&](const Ref<Transform>& t) { return t.get() == spawnPoint; }));

    world.Step();
    EXPECT_EQ(world.scene().FindByPath("Tree"), nullptr);
    EXPECT_EQ(Count("Gold"), 3u);  // the pieces stay on the ground

    // The hits and the smoke go away by themselves: a little over three seconds after the chops
    // none is left.
    world.StepSeconds(3.05);
    EXPECT_EQ(Count("Hit"), 0u);
    EXPECT_EQ(Count("Smoke"), 0u);
}

TEST_F(TreeChops, EachPieceLandsOnOneOfItsDropPointsTurnedByWholeDegrees) {
    struct Case {
        const char* tree;
        int chops;
        std::vector<const char*> drops;
    };
    // The tree with a single drop point leaves no doubt about the place, and its 20 chops give a
    // larger sample of turns.
    const Case cases[] = {{"Tree", 3, {"Tree/DropA", "Tree/DropB"}}, {"Lone", 20, {"Lone/Drop"}}};
    // Named returns the gold of both trees, so the second round skips the 3 pieces of the first
    // and checks entries 3 to 22.
    size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        Tree* t = world.scene().FindByPath(c.tree)->Get<Tree>();
        std::vector<Vec3> points;
        for (const char* d : c.drops) points.push_back(world.scene().FindByPath(d)->transform().position());
        for (int i = 0; i < c.chops; ++i) t->Chop();

        const auto pieces = Named(world.scene(), "Gold");
        ASSERT_EQ(pieces.size(), before + c.chops);
        for (size_t i = before; i < pieces.size(); ++i) {
            const Vec3 p = pieces[i]->transform().position();
            EXPECT_TRUE(std::any_of(points.begin(), points.end(), [&](const Vec3& q) { return glm::distance(p, q) < 1e-4f; }))
                << p.x << ", " << p.z;
            const float yaw = pieces[i]->transform().eulerAngles().y;
            // The angle is read back from a rotation and may be slightly off, so it is compared
            // with its rounded value. A yaw of 179.999 rounds to 180 and fails the limit below.
            EXPECT_NEAR(yaw, std::round(yaw), 1e-2f);
            EXPECT_LT(std::round(yaw), 180.0f);
        }
        before = pieces.size();
    }
}

TEST_F(TreeChops, DropPointsAreDrawnAnewForEveryChop) {
    // Over many seeds, a two-point tree uses both points within its three chops.
    int mixed = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        TestWorld w(seed);
        w.LoadFixture("economy_tree");
        w.Step();
        Tree* t = w.scene().FindByPath("Tree")->Get<Tree>();
        for (int i = 0; i < 3; ++i) t->Chop();
        std::set<float> xs;
        // Rounding keeps tiny differences from counting as separate points. It needs drop points
        // whose x values round to different numbers.
        for (SceneObject* piece : Named(w.scene(), "Gold")) xs.insert(std::round(piece->transform().position().x));
        if (xs.size() == 2) ++mixed;
    }
    // A tree that chose its point once would give one x for every seed. With two equally likely
    // points, three draws agree a quarter of the time, so a single seed could miss the mix.
    EXPECT_GT(mixed, 0);
}

}  // namespace
