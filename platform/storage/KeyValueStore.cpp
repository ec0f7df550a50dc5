/*
 * Sorts stored integers on their way in and checks them on their way out. The FromFile overloads
 * put a value into the usable table or the unreadable one; Read consults Unreadable before that
 * table and falls back to the default, with one warning per key.
 */
#include "platform/storage/KeyValueStore.h"

#include <climits>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"

int KeyValueStore::Read(const std::string& key, int lo, int hi, int fallback) {
    // Asked before Get(), because PendingStore::Get() warns "read as 0" for such a key and would
    // use up its one warning.
    std::string wrong = Unreadable(key, lo, hi);
    if (wrong.empty()) {
        if (!Has(key)) return fallback;
        const int v = Get(key);
        wrong = numbers::CheckWhole(static_cast<long long>(v), lo, hi);
        if (wrong.empty()) return v;
    }
    WarnOnce(key, wrong + "; the default " + std::to_string(fallback) + " is used");
    return fallback;
}

void KeyValueStore::WarnOnce(const std::string& key, const std::string& what) {
    if (warned_.insert(key).second) logging::Warning("stored " + numbers::Shorten(key, 60) + ": " + what);
}

void PendingStore::FromFile(const std::string& key, long long value) {
    if (value >= INT_MIN && value <= INT_MAX)
        values_[key] = static_cast<int>(value);
    else
        unreadable_[key] = {static_cast<double>(value), {}};
}

void PendingStore::FromFile(const std::string& key, double value) {
    // The check must precede the cast, which is undefined for a double outside int's range.
    if (numbers::CheckWhole(value, INT_MIN, INT_MAX).empty())
        values_[key] = static_cast<int>(value);
    else
        unreadable_[key] = {value, {}};
}

std::string PendingStore::Unreadable(const std::string& key, int lo, int hi) const {
    auto it = unreadable_.find(key);
    if (it == unreadable_.end()) return {};
    if (!it->second.why.empty()) return it->second.why;
    return numbers::CheckWhole(it->second.number, lo, hi);
}
