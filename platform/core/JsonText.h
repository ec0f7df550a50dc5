#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

// JSON text from outside (scenes, templates, dumps, input scripts, assets), read with bounds:
// a file over kMaxFileBytes (64 MB) and nesting deeper than kMaxDepth are refused, and every fault,
// whether of syntax, encoding, a number out of range or depth, is an AssetError that names the
// source with its line and column and echoes no more than a few dozen characters of the input.
namespace jsontext {

inline constexpr size_t kMaxFileBytes = kMaxTextFileBytes;
inline constexpr int kMaxDepth = 64;

nlohmann::json Parse(std::string_view text, const std::string& source);

// Reads `text` as Parse does, but hands every element of one array to `each` as soon as it is
// read, and keeps none of them: the array of the top-level object's `key`, or with no key the
// top-level array itself. Returns the rest of the document, the array left empty. What `each`
// throws stops the reading and comes out of here.
using Each = std::function<void(nlohmann::json&)>;
nlohmann::json ParseStreaming(std::string_view text, const std::string& source, const char* key, const Each& each);
nlohmann::json ParseFile(const std::string& path, size_t maxBytes = kMaxFileBytes);

// A JSON value as a whole number in [lo, hi] (3.0 counts, 3.5 does not) or as a finite number
// in [lo, hi]. Empty on success, else what is wrong, in the words of numbers::Check*.
std::string ReadWhole(const nlohmann::json& v, long long lo, long long hi, long long& out);
std::string ReadReal(const nlohmann::json& v, double lo, double hi, double& out);

}  // namespace jsontext
