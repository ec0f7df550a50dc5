/*
 * Checks that BD_CHECK yields its condition's truth and evaluates its message only on failure. A
 * failure is logged in builds with NDEBUG and ends the process in the others.
 */
#include "platform/base/Check.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace {

// Counts evaluations of the message, so a test can tell whether the macro touched that argument.
int g_built = 0;
std::string Message() {
    ++g_built;
    return "the thing was misused";
}

}  // namespace

TEST(Check, AHeldConditionSaysNothingAndBuildsNoMessage) {
    logging::Capture log;
    g_built = 0;
    EXPECT_TRUE(BD_CHECK(1 + 1 == 2, Message()));
    EXPECT_EQ(g_built, 0);
    EXPECT_TRUE(log.lines().empty());
}

#ifdef NDEBUG
TEST(Check, AFailedConditionIsLoggedAsAnErrorAndIsFalseInARelease) {
    logging::Capture log;
    EXPECT_FALSE(BD_CHECK(1 + 1 == 3, Message()));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, logging::Level::Error);
    EXPECT_TRUE(log.Contains("platform misuse: the thing was misused (1 + 1 == 3 failed at "));
    EXPECT_TRUE(log.Contains("CheckTest.cpp:"));
}
#else
TEST(CheckDeathTest, AFailedConditionStopsADebugBuild) {
    // This style runs the death test in a freshly started process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(BD_CHECK(1 + 1 == 3, Message()), "platform misuse: the thing was misused");
}
#endif
