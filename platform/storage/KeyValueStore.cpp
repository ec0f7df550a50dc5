#include "platform/storage/KeyValueStore.h"

#include <climits>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"

int KeyValueStore::Read(const std::string& key, int lo, int hi, int fallback) {
    std::string wrong = Unreadable(key);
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

void PendingStore::Load(const std::string& key, long long value) {
    if (std::string wrong = numbers::CheckWhole(value, INT_MIN, INT_MAX); !wrong.empty())
        LoadUnreadable(key, std::move(wrong));
    else
        values_[key] = static_cast<int>(value);
}
