/*
 * Checks how a scene-wide instance is looked up: the first read searches the active objects, later
 * reads return the stored one, and a new search follows once that one is destroyed. A minimal
 * subclass counts its destructions, and captured log lines show when several candidates were
 * reported.
 */
#include <gtest/gtest.h>

#include "kit/Pattern/SingletonMB.h"
#include "platform/base/Log.h"
#include "tests/support/TestWorld.h"

namespace {

class Manager final : public Zephyr::Pattern::SingletonMB<Manager> {
public:
    // Shared by every test in the process and not reset, so a test compares it with a value taken
    // beforehand.
    static inline int destroyedTotal = 0;

protected:
    void OnDestroySpecific() override { ++destroyedTotal; }
};

int Warnings(const logging::Capture& log) {
    int n = 0;
    // rfind with position 0 matches only at the start of the line, so whatever follows the prefix
    // does not matter.
    for (const auto& l : log.lines())
        if (l.level == logging::Level::Warning &&
            l.text.rfind("There is more than one manager of this type in this scene : ", 0) == 0)
            ++n;
    return n;
}

TEST(SingletonBase, FindsItsObjectLazilyAndKeepsIt) {
    TestWorld world;
    EXPECT_EQ(Manager::Instance(), nullptr);  // nothing yet: a search that finds none
    Manager& m = world.Create("M").Add<Manager>();
    EXPECT_EQ(Manager::Instance(), &m);  // found by the next read, before any frame
    world.Step();
    EXPECT_EQ(Manager::Instance(), &m);
}

TEST(SingletonBase, TwoObjectsWarnOnceAndAlwaysGiveTheSameOne) {
    TestWorld world;
    Manager& first = world.Create("A").Add<Manager>();
    world.Create("B").Add<Manager>();
    // The capture starts before the first read, because that read does the search and gives the
    // warning.
    logging::Capture log;
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(Warnings(log), 1);
}

TEST(SingletonBase, AfterTheStoredOneIsDestroyedTheNextReadFindsAnother) {
    TestWorld world;
    Manager& first = world.Create("A").Add<Manager>();
    Manager& second = world.Create("B").Add<Manager>();
    SceneObject& inactive = world.Create("C");
    inactive.SetActive(false);
    inactive.Add<Manager>();
    {
        logging::Capture quiet;
        // This read stores the first object, so the destruction below hits the stored instance and
        // not just a candidate.
        ASSERT_EQ(Manager::Instance(), &first);
    }
    const int before = Manager::destroyedTotal;
    world.scene().Destroy(first.object());
    EXPECT_EQ(Manager::Instance(), &second);  // a pending destruction already counts as gone
    world.Step();
    EXPECT_EQ(Manager::destroyedTotal, before + 1);
    EXPECT_EQ(Manager::Instance(), &second);
    world.scene().Destroy(second.object());
    world.Step();
    EXPECT_EQ(Manager::Instance(), nullptr);  // inactive objects are not found
}

TEST(SingletonBase, SetActiveSwitchesTheInstancesObject) {
    TestWorld world;
    Manager& m = world.Create("M").Add<Manager>();
    // Nothing has read the instance yet, so this call must find the object itself. The next one
    // depends on it being stored, as a search would skip the inactive object.
    Manager::SetActive(false);
    EXPECT_FALSE(m.object().activeSelf());
    Manager::SetActive(true);  // the stored object still lives, inactive or not
    EXPECT_TRUE(m.object().activeSelf());
}

}  // namespace
