// The SQLite store behind KeyValueStore.
//
// The table holds a handful of keys, so it is read once at open and served from memory; the keys
// changed since the last commit are written in one transaction by Commit(). A read through
// SQLite costs 2-4 microseconds (a read transaction each), a map lookup a few nanoseconds.
// Serving reads from memory is only right while no one else writes the file, so the connection
// holds an exclusive lock: a second copy of the game gets a clear error and runs from memory.
//
// Journal: WAL with synchronous=NORMAL. A commit appends the frame's pages to the log with no
// fsync, so a frame never waits on the disk; a game crash loses nothing committed, and a power
// cut can at worst drop the last commits, never corrupt the file. A rollback journal would fsync
// the journal and the database on every commit (milliseconds on phone flash).
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Why a file could not be opened as a store: the file itself is bad (keep it aside and start
// afresh), or the folder or another process is in the way (leave the file, run from memory).
enum class Fault { BadFile, Elsewhere };

struct OpenError {
    Fault fault = Fault::BadFile;
    std::string reason;
};

bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

bool IsElsewhere(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_FULL: return true;
        default: return false;
    }
}

class FileStore final : public KeyValueStore {
public:
    // Null with `error` set when `path` cannot serve as a store.
    static std::unique_ptr<FileStore> Open(const std::string& path, OpenError& error);
    ~FileStore() override { Commit(); }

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
    void Commit() override;

private:
    explicit FileStore(std::string path) : path_(std::move(path)) {}
    bool Exec(sqlite3_stmt* s);
    void CommitFailed();

    std::string path_;
    Db db_;
    Stmt upsert_, erase_, begin_, commit_, rollback_;
    std::unordered_map<std::string, int> values_;  // the table as it will be after the next commit
    std::unordered_set<std::string> changed_;      // keys written or deleted since the last commit
    bool failing_ = false;                         // one error line per run of failed commits
};

std::unique_ptr<FileStore> FileStore::Open(const std::string& path, OpenError& error) {
    std::unique_ptr<FileStore> store(new FileStore(path));
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    store->db_.reset(raw);
    sqlite3* db = raw;
    auto fail = [&](Fault fault, std::string reason) {
        error = {fault, std::move(reason)};
        return nullptr;
    };
    // A failed call: busy or full is never the file's fault, whatever step it happened in.
    auto sqlFail = [&](int code, Fault fault, const std::string& what) {
        if (IsBusy(code)) return fail(Fault::Elsewhere, "in use by another copy of the game");
        return fail(IsElsewhere(code) ? Fault::Elsewhere : fault,
                    what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
    };
    if (rc != SQLITE_OK) return sqlFail(rc, Fault::BadFile, "cannot open");
    if (sqlite3_db_readonly(db, "main") == 1) return fail(Fault::Elsewhere, "the file is read-only");

    // Runs a query into `rows`, its columns joined by spaces; the error code.
    auto query = [&](const char* sql, std::vector<std::string>& rows) {
        sqlite3_stmt* s = nullptr;
        int r = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        Stmt owned(s);
        if (r != SQLITE_OK) return r;
        while ((r = sqlite3_step(s)) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const unsigned char* t = sqlite3_column_text(s, c);
                row += (c ? " " : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
            }
            rows.push_back(std::move(row));
        }
        return r == SQLITE_DONE ? SQLITE_OK : r;
    };

    // Before the first access, so the lock is taken by it and no shared-memory index is made.
    if ((rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return sqlFail(rc, Fault::Elsewhere, "cannot lock");

    std::vector<std::string> rows;
    // The first fault found is enough to tell and short enough to read.
    if ((rc = query("PRAGMA integrity_check(1)", rows)) != SQLITE_OK) return sqlFail(rc, Fault::BadFile, "unreadable");
    if (rows.empty() || rows[0] != "ok") {
        std::string first = rows.empty() ? "no answer" : rows[0];
        std::replace(first.begin(), first.end(), '\n', ' ');
        return fail(Fault::BadFile, "failed the integrity check: " + first);
    }

    rows.clear();
    if ((rc = query("SELECT name FROM sqlite_master WHERE type = 'table'", rows)) != SQLITE_OK)
        return sqlFail(rc, Fault::BadFile, "unreadable");
    if (rows.empty()) {
        if ((rc = sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER)", nullptr, nullptr,
                               nullptr)) != SQLITE_OK)
            return sqlFail(rc, Fault::Elsewhere, "cannot write");
    } else {
        // The one table, with exactly our two columns.
        std::vector<std::string> columns;
        if (rows.size() == 1 && rows[0] == "kv") query("SELECT name, type, pk FROM pragma_table_info('kv')", columns);
        if (columns != std::vector<std::string>{"key TEXT 1", "value INTEGER 0"})
            return fail(Fault::BadFile, "not a store of this game (unexpected tables or columns)");
    }

    if ((rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr,
                           nullptr)) != SQLITE_OK)
        return sqlFail(rc, Fault::Elsewhere, "cannot write");

    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &all, nullptr);
    Stmt owned(all);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(all)) == SQLITE_ROW)
            if (const unsigned char* key = sqlite3_column_text(all, 0))
                store->values_[reinterpret_cast<const char*>(key)] = sqlite3_column_int(all, 1);
    if (rc != SQLITE_DONE) return sqlFail(rc, Fault::BadFile, "unreadable");

    auto prepare = [&](Stmt& out, const char* sql) {
        sqlite3_stmt* s = nullptr;
        const int r = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        out.reset(s);
        return r;
    };
    if ((rc = prepare(store->upsert_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)")) != SQLITE_OK ||
        (rc = prepare(store->erase_, "DELETE FROM kv WHERE key = ?1")) != SQLITE_OK ||
        (rc = prepare(store->begin_, "BEGIN")) != SQLITE_OK ||
        (rc = prepare(store->commit_, "COMMIT")) != SQLITE_OK ||
        (rc = prepare(store->rollback_, "ROLLBACK")) != SQLITE_OK)
        return sqlFail(rc, Fault::Elsewhere, "cannot prepare");
    return store;
}

bool FileStore::Exec(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

void FileStore::CommitFailed() {
    if (!failing_) logging::Error("store " + path_ + ": commit failed: " + sqlite3_errmsg(db_.get()));
    failing_ = true;
    if (sqlite3_get_autocommit(db_.get()) == 0) Exec(rollback_.get());
}

void FileStore::Commit() {
    if (changed_.empty()) return;
    if (!Exec(begin_.get())) return CommitFailed();
    for (const std::string& key : changed_) {
        auto it = values_.find(key);
        sqlite3_stmt* s = it != values_.end() ? upsert_.get() : erase_.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) sqlite3_bind_int(s, 2, it->second);
        if (!Exec(s)) return CommitFailed();  // the keys stay changed: the next commit tries again
    }
    if (!Exec(commit_.get())) return CommitFailed();
    changed_.clear();
    failing_ = false;
}

bool IsTaken(const std::string& p) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (fs::exists(p + suffix, ec)) return true;
    return false;
}

// Renames the file and its journal files to a name no earlier one has; false when it cannot.
bool KeepAside(const std::string& path, std::string& aside) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;
    aside = base;
    for (int n = 2; IsTaken(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return false;
    // A log left beside a damaged file belongs to it; a fresh file must not replay it.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
    return true;
}

std::unique_ptr<KeyValueStore> InMemory(const std::string& why) {
    logging::Error(why + "; progress is kept in memory for this run only");
    return std::make_unique<MemoryStore>();
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path) {
    std::string folderError;
    if (!MakeParentFolder(path, folderError)) return InMemory("cannot create the data folder " + folderError);

    // Only a file of ours is moved aside; anything else in its place is left alone.
    std::error_code ec;
    const bool existed = fs::is_regular_file(path, ec);
    OpenError error;
    if (auto store = FileStore::Open(path, error)) return store;
    if (error.fault == Fault::Elsewhere || !existed)
        return InMemory("cannot use the store " + path + " (" + error.reason + ")");

    std::string aside;
    if (!KeepAside(path, aside))
        return InMemory("the store " + path + " is damaged (" + error.reason + ") and cannot be moved aside");
    logging::Error("the store " + path + " is damaged (" + error.reason + "); kept it as " + aside +
                   " and started a fresh store");
    OpenError again;
    if (auto store = FileStore::Open(path, again)) return store;
    return InMemory("cannot create a fresh store " + path + " (" + again.reason + ")");
}
