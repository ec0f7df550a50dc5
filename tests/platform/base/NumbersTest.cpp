/*
 * Tests the number helpers that check, parse, shorten and add. The checking and parsing functions
 * return an empty string on success and otherwise a message for the user, so the tests compare
 * messages instead of error codes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "platform/base/Numbers.h"

namespace {

TEST(Numbers, WholeNumbersFitTheirRangeOrSayWhy) {
    const struct {
        double v;
        long long lo, hi;
        const char* says;  // empty: fits
    } doubles[] = {
        {3.0, 0, 10, ""},
        {2147483647.0, INT_MIN, INT_MAX, ""},
        {2147483648.0, INT_MIN, INT_MAX, "2147483648 is out of range (-2147483648 to 2147483647)"},
        {-2147483649.0, INT_MIN, INT_MAX, "out of range"},
        {9223372036854775808.0, LLONG_MIN, LLONG_MAX, "out of range"},  // 2^63 would not fit when cast
        {-9223372036854775808.0, LLONG_MIN, LLONG_MAX, ""},
        {2.5, 0, 10, "expected an integer, got 2.5"},
        {INFINITY, 0, 10, "inf is not a finite number"},
        {NAN, 0, 10, "is not a finite number"},
    };
    for (const auto& c : doubles) {
        const std::string r = numbers::CheckWhole(c.v, c.lo, c.hi);
        // A listed text need only occur within the message, while an empty one demands an empty
        // result.
        if (*c.says)
            EXPECT_NE(r.find(c.says), std::string::npos) << c.v << ": " << r;
        else
            EXPECT_EQ(r, "") << c.v;
    }
    // This is 2^64 - 1, which would turn into -1 and seem to fit if it were converted to a signed
    // type first.
    EXPECT_EQ(numbers::CheckWhole(18446744073709551615ULL, INT_MIN, INT_MAX), "18446744073709551615 is out of range (-2147483648 to 2147483647)");
    EXPECT_EQ(numbers::CheckWhole(-5LL, 0, 31), "-5 is out of range (0 to 31)");
}

TEST(Numbers, TextIsReadWholeAndShownShort) {
    long long n = 0;
    double d = 0;
    EXPECT_EQ(numbers::ParseWhole("42", 0, 100, n), "");
    EXPECT_EQ(n, 42);
    EXPECT_EQ(numbers::ParseWhole("42x", 0, 100, n), "'42x' is not a whole number");
    EXPECT_EQ(numbers::ParseWhole("101", 0, 100, n), "'101' is out of range (0 to 100)");
    EXPECT_EQ(numbers::ParseReal("0.5", 0, 1, d), "");
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(numbers::ParseReal("inf", 0, 1e300, d), "'inf' is not a finite number");
    // A finite number too large for a double is reported as out of range, unlike a written inf.
    EXPECT_EQ(numbers::ParseReal("1e999", 0, 1, d), "'1e999' is out of range (0 to 1)");
    EXPECT_EQ(numbers::CheckReal(1e39), "1e+39 is out of the range of a float");
    // As a double this lies slightly above the largest float but still rounds to it, so it is
    // accepted; 3.4028236e38 is past the halfway point and would round to infinity.
    EXPECT_EQ(numbers::CheckReal(3.4028235e38), "");  // the largest float as written out
    EXPECT_EQ(numbers::CheckReal(-3.4028235e38), "");
    EXPECT_EQ(numbers::CheckReal(3.4028236e38), "3.4028236e+38 is out of the range of a float");
    const std::string shown = numbers::Shorten(std::string(1000000, '9'));
    EXPECT_LT(shown.size(), 60u);
    EXPECT_NE(shown.find("(1000000 characters)"), std::string::npos);
}

TEST(Numbers, SumsSaturateAtTheEndsOfInt) {
    const struct {
        int a, b, sum;
    } cases[] = {
        {INT_MAX - 1, 5, INT_MAX}, {INT_MAX, 1, INT_MAX}, {INT_MIN, -1, INT_MIN}, {INT_MIN + 2, -5, INT_MIN},
        {INT_MAX, INT_MIN, -1},    {100, -105, -5},
    };
    for (const auto& c : cases) EXPECT_EQ(numbers::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
