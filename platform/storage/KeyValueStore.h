#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The persistent store of integers. A missing key reads 0. Reads see every earlier write at
// once; writes reach the disk when Commit() runs (the engine commits at the end of every frame).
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

private:
    std::map<std::string, std::string> documents_;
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
        return it == values_.end() ? 0 : it->second;
    }
    bool Has(const std::string& key) override { return values_.count(key) != 0; }
    void Set(const std::string& key, int value) override {
        values_[key] = value;
        changed_.insert(key);
    }
    void Delete(const std::string& key) override {
        values_.erase(key);
        changed_.insert(key);
    }

protected:
    std::unordered_map<std::string, int> values_;  // the table as it will be after the next commit
    std::unordered_set<std::string> changed_;      // keys written or deleted since the last commit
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
