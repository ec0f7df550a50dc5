#pragma once
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The persistent store of integers. A missing key reads 0. Reads see every earlier write at
// once; writes reach the disk when Commit() runs (the engine commits at the end of every frame).
//
// What the file holds comes from outside: a value that is not a whole number of int's range (a
// text, a fraction, 4294967301) is never taken modulo anything. Get() reads it as 0 and Read()
// as the key's default, each with one warning naming the key and the value.
//
// Beside the integers it keeps a few documents: whole texts by name (the run in progress),
// written at once and apart from the values' commits. A write replaces the old text whole or
// not at all, also when the program dies in the middle of it. Names are plain file names
// ([a-z0-9_.], not starting with a dot); here they live in memory, the file store keeps each as
// a file beside its own and the browser's as an entry of the page's local storage.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int Get(const std::string& key) = 0;
    virtual void Set(const std::string& key, int value) = 0;
    virtual void Delete(const std::string& key) = 0;
    virtual bool Has(const std::string& key) = 0;
    virtual void Commit() {}
    // At the end of a run: a last commit, then false when something the run wrote could not be
    // kept (values unsaved, a commit log that failed), each already told in a line.
    virtual bool Close() { return true; }

    // A stored value by the rules of scene numbers: a whole number in [lo, hi], else `fallback`
    // (also for a missing key), with one warning per key naming it and what it holds.
    int Read(const std::string& key, int lo, int hi, int fallback);

    // False when there is no such document (or it cannot be read: `error` says why).
    virtual bool ReadDocument(const std::string& name, std::string& text, std::string& error);
    // False with `error` set when it cannot be written; the old text stays then.
    virtual bool WriteDocument(const std::string& name, const std::string& text, std::string& error);
    virtual void RemoveDocument(const std::string& name);
    // Keeps a document that could not be used under a name of its own, for a person to look at,
    // and returns where it went (empty when it was only dropped).
    virtual std::string SetDocumentAside(const std::string& name);

protected:
    static bool IsDocumentName(const std::string& name);
    // Why the stored value of `key` is no int of [lo, hi] ("'NaN' is not a whole number",
    // "4294967301 is out of range (0 to 100)"); empty when it holds an int or nothing.
    virtual std::string Unreadable(const std::string& /*key*/, int /*lo*/, int /*hi*/) const { return {}; }
    // Warns once per key of a store's life.
    void WarnOnce(const std::string& key, const std::string& what);

private:
    std::map<std::string, std::string> documents_;
    std::unordered_set<std::string> warned_;
};

// For tests and tools: nothing touches the disk.
class MemoryStore final : public KeyValueStore {
public:
    int Get(const std::string& key) override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    void Set(const std::string& key, int value) override { values_[key] = value; }
    void Delete(const std::string& key) override { values_.erase(key); }
    bool Has(const std::string& key) override { return values_.count(key) != 0; }

private:
    std::map<std::string, int> values_;
};

// A store that keeps its values in memory and its changes pending until Commit() writes them
// out; the file and browser stores differ only in how they write.
class PendingStore : public KeyValueStore {
public:
    int Get(const std::string& key) override {
        auto it = values_.find(key);
        if (it != values_.end()) return it->second;
        if (unreadable_.count(key)) WarnOnce(key, Unreadable(key, INT_MIN, INT_MAX) + "; read as 0");
        return 0;
    }
    bool Has(const std::string& key) override { return values_.count(key) != 0 || unreadable_.count(key) != 0; }
    void Set(const std::string& key, int value) override {
        values_[key] = value;
        unreadable_.erase(key);
        changed_.insert(key);
    }
    void Delete(const std::string& key) override {
        values_.erase(key);
        unreadable_.erase(key);
        changed_.insert(key);
    }

protected:
    std::string Unreadable(const std::string& key, int lo, int hi) const override;
    // A value as the file holds it: kept when it is a whole number of int's range, else kept
    // out of play as it is (a number) or with why it is none (a text, a blob).
    void FromFile(const std::string& key, long long value);
    void FromFile(const std::string& key, double value);
    void FromFileUnreadable(const std::string& key, std::string why) { unreadable_[key] = {0, std::move(why)}; }

    std::unordered_map<std::string, int> values_;  // the table as it will be after the next commit
    std::unordered_set<std::string> changed_;      // keys written or deleted since the last commit

private:
    struct Unread {
        double number;    // a number past an int's range, or a fraction
        std::string why;  // empty for a number, else why the value is none
    };
    std::unordered_map<std::string, Unread> unreadable_;  // in the file, but no int
};

// Opens (or creates, with its folder) the SQLite store at `path`. A file that cannot be read as
// a store is kept aside as `path`.corrupt-YYYYmmdd-HHMMSS and replaced by a fresh store; when the
// folder cannot be made or written, or another copy of the game holds the file, the store lives
// in memory for this run. Each case logs one error. In the browser the store is the page's local
// storage, with `path` as the prefix of its entries.
//
// A commit that fails (a full disk, an I/O error) leaves the changes pending: every later
// Commit() tries them again, and the first that succeeds brings the store up to date. One error
// line marks the start of such a run of failures; the SQLite store also tells its end in one
// line and names, in one last error line, the changes still unsaved when it is destroyed.
//
// With `commitLog`, every commit of the SQLite store that has changes is recorded in that file
// (see FileStore.cpp); the browser has none.
std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path, const std::string& commitLog = {});
