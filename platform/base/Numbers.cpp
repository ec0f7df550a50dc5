/*
 * Turns numbers into text and back, and tests them against inclusive bounds. The Check and Parse
 * functions return an empty string on success and otherwise a message that quotes the offending
 * value. The parsers write their result only after every test has passed, so a refused text leaves
 * the caller's variable as it was.
 */
#include "platform/base/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace numbers {
namespace {

std::string OutOfRange(const std::string& shown, const std::string& lo, const std::string& hi) {
    return shown + " is out of range (" + lo + " to " + hi + ")";
}

}  // namespace

std::string Show(double v) {
    // The fewest digits that read back (to_chars of a double is missing in the browser's library).
    char buf[40];
    // 0.25 prints as 0.2 with one digit, which reads back differently, so two digits are used.
    // Seventeen are enough for any finite double; NaN never equals itself and runs the loop out.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    return buf;
}

std::string Show(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Shorten(std::string_view text, size_t keep) {
    // The slack of 3 leaves slightly long texts whole: with keep 10, 13 bytes stay and 14 are cut
    // to 10 plus the note.
    if (text.size() <= keep + 3) return std::string(text);
    return std::string(text.substr(0, keep)) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string CheckWhole(double v, long long lo, long long hi) {
    // Must come before the floor test, which infinity would pass and NaN would fail with a
    // misleading message.
    if (!std::isfinite(v)) return Show(v) + " is not a finite number";
    if (std::floor(v) != v) return "expected an integer, got " + Show(v);
    // hi + 1 as a double is exact for the bounds in use and keeps 2^63 itself out.
    if (v < static_cast<double>(lo) || v >= static_cast<double>(hi) + 1.0)
        return OutOfRange(Show(v), std::to_string(lo), std::to_string(hi));
    return {};
}

std::string CheckWhole(long long v, long long lo, long long hi) {
    if (v < lo || v > hi) return OutOfRange(std::to_string(v), std::to_string(lo), std::to_string(hi));
    return {};
}

std::string CheckWhole(unsigned long long v, long long lo, long long hi) {
    // The signs of the bounds are tested before the casts, since a negative bound cast to unsigned
    // becomes huge: a lo of -5 would otherwise refuse 3.
    if (hi < 0 || v > static_cast<unsigned long long>(hi) || (lo > 0 && v < static_cast<unsigned long long>(lo)))
        return OutOfRange(std::to_string(v), std::to_string(lo), std::to_string(hi));
    return {};
}

std::string CheckReal(double v, double lo, double hi) {
    if (!std::isfinite(v)) return Show(v) + " is not a finite number";
    if (lo == -kFloatMax && hi == kFloatMax) {
        // Everything that rounds to a finite float, so the largest float written out reads back.
        constexpr double kRoundsToFloat = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
        // Strictly below, because the limit itself lies halfway between the largest float and
        // 2^128 and rounds to infinity.
        if (std::fabs(v) < kRoundsToFloat) return {};
        return Show(v) + " is out of the range of a float";
    }
    if (v >= lo && v <= hi) return {};
    return OutOfRange(Show(v), Show(lo), Show(hi));
}

std::string ParseWhole(std::string_view text, long long lo, long long hi, long long& out) {
    long long v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return OutOfRange("'" + Shorten(text) + "'", std::to_string(lo), std::to_string(hi));
    // Parsing stops at the first character that doesn't fit, so "12x" yields 12 with the end
    // pointer short of the text's end.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return "'" + Shorten(text) + "' is not a whole number";
    if (v < lo || v > hi) return OutOfRange("'" + Shorten(text) + "'", std::to_string(lo), std::to_string(hi));
    out = v;
    return {};
}

std::string ParseUnsigned(std::string_view text, uint64_t& out) {
    uint64_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // A minus sign and digits: whole, only below the range.
    const bool belowZero = text.size() > 1 && text[0] == '-' &&
                           text.find_first_not_of("0123456789", 1) == std::string_view::npos;
    if (r.ec == std::errc::result_out_of_range || belowZero)
        return OutOfRange("'" + Shorten(text) + "'", "0", std::to_string(std::numeric_limits<uint64_t>::max()));
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
        return "'" + Shorten(text) + "' is not a whole number";
    out = v;
    return {};
}

std::string ParseReal(std::string_view text, double lo, double hi, double& out) {
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        return OutOfRange("'" + Shorten(text) + "'", Show(lo), Show(hi));
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return "'" + Shorten(text) + "' is not a number";
    // from_chars accepts "inf" and "nan", and NaN would slip through both comparisons below.
    if (!std::isfinite(v)) return "'" + Shorten(text) + "' is not a finite number";
    if (v < lo || v > hi) return OutOfRange("'" + Shorten(text) + "'", Show(lo), Show(hi));
    out = v;
    return {};
}

int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which
    // limit was crossed.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace numbers
