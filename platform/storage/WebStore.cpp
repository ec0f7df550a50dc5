// The browser's store behind KeyValueStore: the page's local storage, one entry per key under
// the store's path as a prefix. Local storage is synchronous and survives a reload; like the
// file store, the table is read once at open and the keys changed since the last commit are
// written by Commit().
#include <emscripten.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/storage/KeyValueStore.h"

namespace {

// Every entry under `prefix` as a JSON object of strings, or null when local storage cannot be
// used (a private window may refuse it). The caller frees the text.
EM_JS(char*, bd_storage_read, (const char* prefix), {
    try {
        const p = UTF8ToString(prefix);
        const out = {};
        for (let i = 0; i < localStorage.length; ++i) {
            const k = localStorage.key(i);
            if (k !== null && k.startsWith(p)) out[k.substring(p.length)] = localStorage.getItem(k);
        }
        const text = JSON.stringify(out);
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        return buffer;
    } catch (e) {
        return 0;
    }
});

// Writes (or, with `remove`, deletes) one entry; 0 when the browser refuses (quota, privacy).
EM_JS(int, bd_storage_write, (const char* key, int value, int remove), {
    try {
        const k = UTF8ToString(key);
        if (remove) localStorage.removeItem(k);
        else localStorage.setItem(k, String(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

class WebStore final : public PendingStore {
public:
    explicit WebStore(std::string prefix) : prefix_(std::move(prefix)) {}
    ~WebStore() override { Commit(); }

    // False when local storage cannot be read at all.
    bool Load() {
        char* text = bd_storage_read(prefix_.c_str());
        if (!text) return false;
        const nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
        std::free(text);
        if (!entries.is_object()) return false;
        for (const auto& [key, value] : entries.items()) {
            // Whole numbers in int's range are ours; anything else under the prefix is kept out
            // of play, and a read of it gives the key's default with a warning.
            char* end = nullptr;
            const std::string s = value.is_string() ? value.get<std::string>() : std::string();
            errno = 0;
            const long long v = std::strtoll(s.c_str(), &end, 10);
            if (s.empty() || *end != '\0' || errno == ERANGE)
                FromFileUnreadable(key, "the text '" + numbers::Shorten(s) + "' is not a whole number");
            else
                FromFile(key, v);
        }
        return true;
    }

    void Commit() override {
        for (auto it = changed_.begin(); it != changed_.end();) {
            auto v = values_.find(*it);
            const bool ok = bd_storage_write((prefix_ + *it).c_str(), v == values_.end() ? 0 : v->second,
                                             v == values_.end() ? 1 : 0);
            if (!ok) {
                // The keys stay changed: the next commit tries again.
                if (!failing_) logging::Error("store " + prefix_ + ": the browser refused a write");
                failing_ = true;
                return;
            }
            it = changed_.erase(it);
        }
        failing_ = false;
    }

private:
    std::string prefix_;
    bool failing_ = false;
};

}  // namespace

std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path, const std::string& /*commitLog*/) {
    auto store = std::make_unique<WebStore>(path + ":");
    if (store->Load()) return store;
    logging::Error("the browser's local storage cannot be used; progress is kept in memory for this run only");
    return std::make_unique<MemoryStore>();
}
