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

// Documents: one entry each, under a prefix of their own so the values' reading never sees them.
EM_JS(char*, bd_storage_read_text, (const char* key), {
    try {
        const text = localStorage.getItem(UTF8ToString(key));
        if (text === null) return 0;
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        return buffer;
    } catch (e) {
        return 0;
    }
});

// 1 when written; 0 when the browser refused (the old text stays).
EM_JS(int, bd_storage_write_text, (const char* key, const char* text, int length), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(text, length));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, bd_storage_move, (const char* from, const char* to), {
    try {
        const f = UTF8ToString(from);
        const text = localStorage.getItem(f);
        localStorage.removeItem(f);
        if (text !== null && to) localStorage.setItem(UTF8ToString(to), text);
    } catch (e) {
    }
});

class WebStore final : public PendingStore {
public:
    explicit WebStore(std::string path) : prefix_(path + ":"), documents_(path + "|") {}

    bool ReadDocument(const std::string& name, std::string& text, std::string& error) override {
        error.clear();
        char* raw = bd_storage_read_text((documents_ + name).c_str());
        if (!raw) return false;
        text = raw;
        std::free(raw);
        return true;
    }
    bool WriteDocument(const std::string& name, const std::string& text, std::string& error) override {
        if (!IsDocumentName(name)) {
            error = "'" + name + "' is not a document name";
            return false;
        }
        if (bd_storage_write_text((documents_ + name).c_str(), text.c_str(), static_cast<int>(text.size()))) return true;
        error = "the browser refused to keep " + std::to_string(text.size()) + " bytes (its storage is full or private)";
        return false;
    }
    void RemoveDocument(const std::string& name) override { bd_storage_move((documents_ + name).c_str(), nullptr); }
    // One text is kept aside, the last unreadable one: local storage is small.
    std::string SetDocumentAside(const std::string& name) override {
        const std::string aside = documents_ + name + ".corrupt";
        bd_storage_move((documents_ + name).c_str(), aside.c_str());
        return "local storage entry " + aside;
    }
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
    std::string documents_;
    bool failing_ = false;
};

}  // namespace

std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path, const std::string& /*commitLog*/) {
    auto store = std::make_unique<WebStore>(path);
    if (store->Load()) return store;
    logging::Error("the browser's local storage cannot be used; progress is kept in memory for this run only");
    return std::make_unique<MemoryStore>();
}
