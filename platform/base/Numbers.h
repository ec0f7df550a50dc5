#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// The one reading of numbers that come from outside: scene files, templates, input scripts and
// the command line. Whole numbers must be whole and inside their range, floats finite and
// inside theirs; every refusal says why in the same words, with the offending text cut short.
namespace numbers {

inline constexpr double kFloatMax = std::numeric_limits<float>::max();

// `text` as shown in an error: at most a few dozen characters (or `keep`), the rest counted.
std::string Shorten(std::string_view text, size_t keep = 24);
// The shortest text that reads back as `v` ("3e+09", "0.1").
std::string Show(double v);
std::string Show(float v);

// Checks a number already parsed (a JSON value). Each returns an empty string when the value
// fits, else what is wrong, e.g. "3e+09 is out of range (-2147483648 to 2147483647)".
std::string CheckWhole(double v, long long lo, long long hi);
std::string CheckWhole(long long v, long long lo, long long hi);
std::string CheckWhole(unsigned long long v, long long lo, long long hi);
// Finite and in [lo, hi]. With the default bounds: anything that rounds to a finite float, so a
// float field never becomes infinity.
std::string CheckReal(double v, double lo = -kFloatMax, double hi = kFloatMax);

// Reads a whole text as a number (the command line, one override). Empty on success.
std::string ParseWhole(std::string_view text, long long lo, long long hi, long long& out);
std::string ParseUnsigned(std::string_view text, uint64_t& out);
std::string ParseReal(std::string_view text, double lo, double hi, double& out);

// Sums that stop at the ends of int instead of wrapping (gold, counters).
int SaturatingAdd(int a, int b);

}  // namespace numbers
