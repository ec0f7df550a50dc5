/*
 * Each row of a table names one forbidden scene graph call, the text it must report and the state
 * that must survive it. The loop runs every row in its own world holding the chain a/b/c. NDEBUG
 * decides the check: with it the call is made here and the log and scene are inspected, without it
 * the call must end a child process.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/base/Log.h"
#include "tests/support/TestWorld.h"

namespace {

// Misuse of the scene graph is refused and logged in a release build; a debug build stops at it.
TEST(MisuseDeathTest, TheSceneGraphRefusesMisuseAndSaysSo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        // Used as a plain substring of the log and as a regular expression by EXPECT_DEATH, so
        // regex characters in it count: the dots of "0..31" match any character there.
        const char* says;
        std::function<void(TestWorld&)> misuse;
        std::function<void(TestWorld&)> refused;  // what stays as it was (release builds)
    };
    // The rows are written before their worlds exist, so they look objects up by path when called
    // instead of holding pointers.
    auto find = [](TestWorld& w, const char* path) { return w.scene().FindByPath(path); };
    const Case cases[] = {
        {"would make it its own ancestor",
         [&](TestWorld& w) { find(w, "a")->transform().SetParent(&find(w, "a/b/c")->transform()); },
         [&](TestWorld& w) {
             EXPECT_EQ(find(w, "a")->transform().parent(), nullptr);
             EXPECT_EQ(find(w, "a/b/c")->transform().root().object().name(), "a");
         }},
        {"would make it its own ancestor", [&](TestWorld& w) { find(w, "a")->transform().SetParent(&find(w, "a")->transform()); },
         [&](TestWorld& w) { EXPECT_EQ(find(w, "a")->transform().parent(), nullptr); }},
        {"layers are 0..31", [&](TestWorld& w) { find(w, "a/b")->SetLayer(32); },
         [&](TestWorld& w) { EXPECT_EQ(find(w, "a/b")->layer(), 31); }},
        {"only children have a sibling order", [&](TestWorld& w) { find(w, "a")->transform().SetSiblingIndex(1); },
         [&](TestWorld& w) { EXPECT_EQ(find(w, "a")->transform().siblingIndex(), 0); }},
        {"has a transform already", [&](TestWorld& w) { find(w, "a")->Add<Transform>(); },
         [&](TestWorld& w) { EXPECT_EQ(&find(w, "a")->transform(), find(w, "a")->components().front().get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TestWorld w;
        SceneObject& a = w.Create("a");
        SceneObject& b = w.Create("b", &a.transform());
        w.Create("c", &b.transform());
#ifdef NDEBUG
        // Has to be in place before the misuse, or the message would be missed.
        logging::Capture log;
        c.misuse(w);
        EXPECT_TRUE(log.Contains(std::string("platform misuse: ")));
        EXPECT_TRUE(log.Contains(c.says));
        c.refused(w);
#else
        // The call runs in a child process, so this world stays untouched and there is no refused
        // state to check.
        EXPECT_DEATH(c.misuse(w), c.says);
#endif
    }
}

}  // namespace
