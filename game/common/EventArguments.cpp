/*
 * Splits the text argument of a scene event at its commas once, on construction, and then reads
 * single values by index as the caller asks for them. The readers share the index check and the
 * strict number parsing above them, so a missing or malformed value ends in false, null or an
 * empty string, not in an exception. InvokeOn and WarnBadArgument serve the same events: one
 * offers an action to an object's components, the other reports an argument that did not parse.
 */
#include "game/common/EventArguments.h"

#include <algorithm>
#include <charconv>

#include "platform/base/Log.h"
#include "platform/core/Scene.h"

namespace {

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    // For " ab " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Whole numbers as int, others as double (the browser's library reads no float).
template <class T>
bool Parse(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    // from_chars stops at the first character that does not fit, so the end check is what refuses
    // "12abc".
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

bool ParseFloat(const std::string& s, float& out) {
    double d = 0;
    if (!Parse(s, d)) return false;
    out = static_cast<float>(d);
    return true;
}

}  // namespace

// Blank text gives no values at all, but once there is text each comma separates: "a,,b" gives
// three values, the middle one empty.
EventArguments::EventArguments(const std::string& text) : text_(text) {
    if (Trim(text).empty()) return;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        starts_.push_back(start);
        values_.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

const std::string& EventArguments::Text(size_t i) const {
    static const std::string kNone;
    return i < size() ? values_[i] : kNone;
}

bool EventArguments::Number(size_t i, float& out) const { return i < size() && ParseFloat(values_[i], out); }

bool EventArguments::Whole(size_t i, int& out) const { return i < size() && Parse(values_[i], out); }

// Reads into a local vector first, so `out` keeps its old value unless exactly three numbers are
// found.
bool EventArguments::Vector(size_t i, Vec3& out) const {
    if (i >= size()) return false;
    const std::string& v = values_[i];
    Vec3 r{0};
    size_t at = 0;
    for (int k = 0; k < 3; ++k) {
        const size_t b = v.find_first_not_of(' ', at);
        if (b == std::string::npos) return false;
        // The last number has no space after it; the min turns npos into the end of the string.
        const size_t e = std::min(v.find(' ', b), v.size());
        if (!ParseFloat(v.substr(b, e - b), r[k])) return false;
        at = e;
    }
    if (v.find_first_not_of(' ', at) != std::string::npos) return false;
    out = r;
    return true;
}

bool EventArguments::Flag(size_t i, bool& out) const {
    if (i >= size() || (values_[i] != "true" && values_[i] != "false")) return false;
    out = values_[i] == "true";
    return true;
}

SceneObject* EventArguments::Object(size_t i, const Scene& scene) const {
    return i < size() && !values_[i].empty() ? scene.FindByPath(values_[i]) : nullptr;
}

// Cuts the original text at the recorded start instead of joining values: for "Mill, 2, 0 360 0",
// From(1) gives "2, 0 360 0" with its inner commas kept.
std::string EventArguments::From(size_t i) const { return i < size() ? Trim(text_.substr(starts_[i])) : ""; }

bool InvokeOn(SceneObject& target, const std::string& action, const std::string& argument) {
    // A component already marked for destruction is passed over, so it cannot swallow an action
    // that a later one would take.
    for (const auto& c : target.components())
        if (!c->destroyPending() && c->Invoke(action, argument)) return true;
    return false;
}

void WarnBadArgument(const std::string& owner, const std::string& action, const std::string& argument,
                     const char* expected) {
    logging::Warning(owner + ": " + action + " takes " + expected + ", not '" + argument + "'");
}
