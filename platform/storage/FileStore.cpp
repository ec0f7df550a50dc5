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
//
// A failed commit (full disk, I/O error) is rolled back whole and its keys stay changed, so the
// next commit writes them again with its own. The log only ever grows until a checkpoint, so on
// a full disk it is first folded into the file and started over, which needs no new space as
// long as the file's pages exist; after a run of failures the same is done at once, so the file
// itself holds the last frame.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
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

// `path` as a URI naming the file as unchanging (read with no lock and no log).
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// Opens the file for writing, or, where the system lets us only read it, for reading: with its
// log where that can be read too, else as it stands (reading a log needs an index file beside
// it, which may not be makeable). The error code.
int Connect(const std::string& path, Db& db, bool& readOnly) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db.reset(raw);
    readOnly = rc == SQLITE_OK && sqlite3_db_readonly(raw, "main") == 1;
    if (!readOnly) return rc;
    for (const std::string& name : {path, ImmutableUri(path)}) {
        raw = nullptr;
        rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        db.reset(raw);
        if (rc == SQLITE_OK &&
            (rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)) == SQLITE_OK)
            break;
    }
    return rc;
}

// Runs a query into `rows`, its columns joined by spaces; the error code.
int Query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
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
}

// Whether a database holds our one table with exactly our two columns, nothing at all, or
// something else; `rc` gets the error that kept it from telling.
enum class Holds { Ours, Nothing, Other };
Holds WhatItHolds(sqlite3* db, int& rc) {
    std::vector<std::string> tables, columns;
    if ((rc = Query(db, "SELECT name FROM sqlite_master WHERE type = 'table'", tables)) != SQLITE_OK) return Holds::Other;
    if (tables.empty()) return Holds::Nothing;
    if (tables.size() == 1 && tables[0] == "kv") rc = Query(db, "SELECT name, type, pk FROM pragma_table_info('kv')", columns);
    return columns == std::vector<std::string>{"key TEXT 1", "value INTEGER 0"} ? Holds::Ours : Holds::Other;
}

class FileStore final : public PendingStore {
public:
    // Null with `error` set when `path` cannot serve as a store.
    static std::unique_ptr<FileStore> Open(const std::string& path, OpenError& error);
    ~FileStore() override;

    void Commit() override;
    bool Close() override;
    void OpenCommitLog(const std::string& file);

    bool ReadDocument(const std::string& name, std::string& text, std::string& error) override;
    bool WriteDocument(const std::string& name, const std::string& text, std::string& error) override;
    void RemoveDocument(const std::string& name) override;
    std::string SetDocumentAside(const std::string& name) override;

private:
    explicit FileStore(std::string path) : path_(std::move(path)) {}
    int ReadTable(sqlite3_stmt* all);  // SQLITE_DONE, or the error that stopped it
    bool Exec(sqlite3_stmt* s);
    int Write();
    bool ReclaimLog();
    void Failed(int rc);
    std::string Pending() const;
    void LogCommit(const char* what, bool withTable = false);
    std::string DocumentPath(const std::string& name) const;

    std::string path_;
    Db db_;
    Stmt upsert_, erase_, begin_, commit_, rollback_;
    int failedCommits_ = 0;                        // in a row; the writes stay in changed_ meanwhile
    std::string failure_;                          // why the last one failed
    long commits_ = 0;                             // Commit() calls so far, for the commit log
    int commitLog_ = -1;
    std::string commitLogFile_;
    bool commitLogFailed_ = false;
    bool readOnly_ = false;  // read, never written: the file or its folder refuses writes
    bool closed_ = false;
};

std::unique_ptr<FileStore> FileStore::Open(const std::string& path, OpenError& error) {
    std::unique_ptr<FileStore> store(new FileStore(path));
    int rc = Connect(path, store->db_, store->readOnly_);
    sqlite3* db = store->db_.get();
    // A file we may not write is never set aside: it may be sound, only out of our reach.
    auto fail = [&](Fault fault, std::string reason) {
        error = {store->readOnly_ ? Fault::Elsewhere : fault, std::move(reason)};
        return nullptr;
    };
    // A failed call: busy or full is never the file's fault, whatever step it happened in.
    auto sqlFail = [&](int code, Fault fault, const std::string& what) {
        if (IsBusy(code)) return fail(Fault::Elsewhere, "in use by another copy of the game");
        return fail(IsElsewhere(code) ? Fault::Elsewhere : fault,
                    what + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
    };
    if (rc != SQLITE_OK) return sqlFail(rc, Fault::BadFile, "cannot open");

    auto query = [db](const char* sql, std::vector<std::string>& rows) { return Query(db, sql, rows); };

    // Before the first access, so the lock is taken by it and no shared-memory index is made.
    if (!store->readOnly_ && (rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return sqlFail(rc, Fault::Elsewhere, "cannot lock");

    std::vector<std::string> rows;
    // The first fault found is enough to tell and short enough to read.
    if ((rc = query("PRAGMA integrity_check(1)", rows)) != SQLITE_OK) return sqlFail(rc, Fault::BadFile, "unreadable");
    if (rows.empty() || rows[0] != "ok") {
        std::string first = rows.empty() ? "no answer" : rows[0];
        std::replace(first.begin(), first.end(), '\n', ' ');
        return fail(Fault::BadFile, "failed the integrity check: " + first);
    }

    const Holds holds = WhatItHolds(db, rc);
    if (rc != SQLITE_OK) return sqlFail(rc, Fault::BadFile, "unreadable");
    if (holds == Holds::Other) return fail(Fault::BadFile, "not a store of this game (unexpected tables or columns)");
    if (holds == Holds::Nothing && store->readOnly_) return fail(Fault::Elsewhere, "the file is read-only and holds no store");
    if (holds == Holds::Nothing &&
        (rc = sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER)", nullptr, nullptr, nullptr)) !=
            SQLITE_OK)
        return sqlFail(rc, Fault::Elsewhere, "cannot write");

    if (!store->readOnly_ && (rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL",
                                                nullptr, nullptr, nullptr)) != SQLITE_OK)
        return sqlFail(rc, Fault::Elsewhere, "cannot write");

    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &all, nullptr);
    Stmt owned(all);
    if (rc == SQLITE_OK) rc = store->ReadTable(all);
    if (rc != SQLITE_DONE) return sqlFail(rc, Fault::BadFile, "unreadable");
    if (store->readOnly_) {
        logging::Error("store " + path + ": the file is read-only; its values are read, and this run's changes are not saved");
        return store;
    }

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

// Each value as the file holds it: an integer in int's range is ours; a larger one, a fraction,
// a text or a blob is kept out of play with why, and the key reads as its default.
int FileStore::ReadTable(sqlite3_stmt* all) {
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const unsigned char* raw = sqlite3_column_text(all, 0);
        if (!raw) continue;
        // By its length: a key may hold any byte, a zero too.
        const std::string key(reinterpret_cast<const char*>(raw), static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        switch (sqlite3_column_type(all, 1)) {
            case SQLITE_INTEGER: FromFile(key, static_cast<long long>(sqlite3_column_int64(all, 1))); break;
            case SQLITE_FLOAT: FromFile(key, sqlite3_column_double(all, 1)); break;
            case SQLITE_TEXT: {
                const unsigned char* text = sqlite3_column_text(all, 1);
                FromFileUnreadable(key, "the text '" + numbers::Shorten(text ? reinterpret_cast<const char*>(text) : "") +
                                        "' is not a whole number");
                break;
            }
            case SQLITE_BLOB: FromFileUnreadable(key, "a blob is not a whole number"); break;
            default: FromFileUnreadable(key, "null is not a whole number"); break;
        }
    }
    return rc;
}

FileStore::~FileStore() { Close(); }

bool FileStore::Close() {
    if (closed_) return true;
    Commit();
    closed_ = true;
    bool ok = !commitLogFailed_;
    if (!changed_.empty() && !readOnly_) {
        logging::Error("store " + path_ + ": quitting with values that could not be saved, now lost (" + failure_ +
                       "): " + Pending());
        ok = false;
    }
    if (commitLog_ >= 0 && ::close(commitLog_) != 0 && !commitLogFailed_) {
        logging::Error("cannot write the commit log " + commitLogFile_ + ": " + std::strerror(errno));
        ok = false;
    }
    commitLog_ = -1;
    return ok;
}

bool FileStore::Exec(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

// The changed keys in one transaction; on failure nothing of it is left in the file.
int FileStore::Write() {
    sqlite3* db = db_.get();
    bool ok = Exec(begin_.get());
    for (auto key = changed_.begin(); ok && key != changed_.end(); ++key) {
        auto it = values_.find(*key);
        sqlite3_stmt* s = it != values_.end() ? upsert_.get() : erase_.get();
        sqlite3_bind_text(s, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (it != values_.end()) sqlite3_bind_int(s, 2, it->second);
        ok = Exec(s);
    }
    if (ok && Exec(commit_.get())) return SQLITE_OK;
    const int rc = sqlite3_extended_errcode(db);
    failure_ = sqlite3_errmsg(db);
    if (sqlite3_get_autocommit(db) == 0) Exec(rollback_.get());
    return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

// Copies the log into the file so that the next commit writes the log from its start, over
// space the store already holds: on a full disk that is often room enough. True when the log
// held something and now starts over.
bool FileStore::ReclaimLog() {
    int frames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_RESTART, &frames, &copied);
    return rc == SQLITE_OK && frames > 0 && copied == frames;
}

void FileStore::Failed(int rc) {
    LogCommit("failed");
    if (failedCommits_++ == 0)
        logging::Error("store " + path_ + ": cannot save (" + failure_ + "); " +
                       ((rc & 0xff) == SQLITE_FULL ? "free some space: " : "") +
                       "the changes are kept and saved again at every frame end");
}

// The keys that are not in the file yet, with their values, for a person to read.
std::string FileStore::Pending() const {
    std::vector<std::string> keys(changed_.begin(), changed_.end());
    std::sort(keys.begin(), keys.end());
    std::string out;
    for (const std::string& key : keys) {
        auto it = values_.find(key);
        out += (out.empty() ? "" : ", ") + key + (it != values_.end() ? "=" + std::to_string(it->second) : " (deleted)");
    }
    return out;
}

void FileStore::Commit() {
    ++commits_;
    // Read-only, the changes stay in memory for the run, as said when it opened.
    if (changed_.empty() || readOnly_ || closed_) return;
    LogCommit("try", true);
    int rc = Write();
    if ((rc & 0xff) == SQLITE_FULL && ReclaimLog()) rc = Write();
    if (rc != SQLITE_OK) return Failed(rc);
    changed_.clear();
    LogCommit("saved");
    if (failedCommits_ > 0) {
        // The file itself catches up at once rather than at the log's next automatic checkpoint.
        ReclaimLog();
        logging::Warning("store " + path_ + ": saved again after " + std::to_string(failedCommits_) +
                         (failedCommits_ == 1 ? " retry" : " retries"));
        failedCommits_ = 0;
    }
}

// One line per commit with changes: "N try k=v ..." with every key and value the file is to hold,
// then "N saved" or "N failed" (N counts Commit() calls: the engine commits at every frame end).
// Each line is one write(), so a killed run leaves whole lines behind.
void FileStore::OpenCommitLog(const std::string& file) {
    commitLogFile_ = file;
    commitLog_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (commitLog_ < 0) {
        commitLogFailed_ = true;
        logging::Error("cannot write the commit log " + file + ": " + std::strerror(errno));
    }
}

void FileStore::LogCommit(const char* what, bool withTable) {
    if (commitLog_ < 0) return;
    std::string line = std::to_string(commits_) + " " + what;
    if (withTable) {
        std::vector<std::pair<std::string, int>> table(values_.begin(), values_.end());
        std::sort(table.begin(), table.end());
        for (const auto& [key, value] : table) line += " " + key + "=" + std::to_string(value);
    }
    line += "\n";
    const ssize_t wrote = ::write(commitLog_, line.data(), line.size());
    if (wrote != static_cast<ssize_t>(line.size())) {
        logging::Error("cannot write the commit log " + commitLogFile_ + ": " +
                       (wrote < 0 ? std::strerror(errno) : "the line was cut short") + "; it stops here");
        commitLogFailed_ = true;
        ::close(commitLog_);
        commitLog_ = -1;
    }
}

// A document is a file beside the store's, written to a new file that is renamed over the old
// one: a crash in between leaves the old text, never a part of the new.
std::string FileStore::DocumentPath(const std::string& name) const {
    return (fs::path(path_).parent_path() / name).string();
}

bool FileStore::ReadDocument(const std::string& name, std::string& text, std::string& error) {
    error.clear();
    if (!IsDocumentName(name)) return false;
    const std::string file = DocumentPath(name);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) error = file + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = file + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

bool FileStore::WriteDocument(const std::string& name, const std::string& text, std::string& error) {
    if (!IsDocumentName(name)) {
        error = "'" + name + "' is not a document name";
        return false;
    }
    const std::string file = DocumentPath(name);
    const std::string fresh = file + ".new";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = fresh + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = fresh + ": " + std::strerror(n < 0 ? errno : ENOSPC);
            ::close(fd);
            ::unlink(fresh.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || std::rename(fresh.c_str(), file.c_str()) != 0) {
        error = file + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    return true;
}

void FileStore::RemoveDocument(const std::string& name) {
    if (IsDocumentName(name)) ::unlink(DocumentPath(name).c_str());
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

// Whether the file a link at `path` leads to is a store of ours (or one busy in another copy of
// the game, which is too). Only looked at: nothing is written through a link to something else,
// and an empty file stays an empty file.
bool LeadsToAStore(const std::string& path, std::string& why) {
    std::error_code ec;
    const std::string target = fs::read_symlink(path, ec).string();
    why = "a link to " + target;
    if (!fs::is_regular_file(path, ec)) return (why += ", which is not a file"), false;
    if (fs::file_size(path, ec) == 0) return (why += ", an empty file"), false;
    sqlite3* raw = nullptr;
    // Without the create flag a missing file stays missing; reading the schema writes nothing.
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Db db(raw);
    if (rc == SQLITE_OK) rc = sqlite3_exec(raw, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    const Holds holds = rc == SQLITE_OK ? WhatItHolds(raw, rc) : Holds::Other;
    if (IsBusy(rc) || holds == Holds::Ours) return true;
    why += ", which is not a store of this game";
    return false;
}

std::string FileStore::SetDocumentAside(const std::string& name) {
    if (!IsDocumentName(name)) return {};
    std::string aside;
    const std::string file = DocumentPath(name);
    if (KeepAside(file, aside)) return aside;
    ::unlink(file.c_str());
    return {};
}

std::unique_ptr<KeyValueStore> InMemory(const std::string& why) {
    logging::Error(why + "; progress is kept in memory for this run only");
    return std::make_unique<MemoryStore>();
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenFileStore(const std::string& path, const std::string& commitLog) {
    std::string folderError;
    if (!MakeParentFolder(path, folderError)) return InMemory("cannot create the data folder " + folderError);
    auto logged = [&](std::unique_ptr<FileStore> store) {
        if (!commitLog.empty()) store->OpenCommitLog(commitLog);
        return store;
    };

    std::error_code ec;
    if (std::string why; fs::is_symlink(path, ec) && !LeadsToAStore(path, why)) {
        std::string aside;
        if (!KeepAside(path, aside)) return InMemory("the store " + path + " is " + why + " and cannot be moved aside");
        logging::Error("the store " + path + " is " + why + "; kept the link aside as " + aside +
                       " and started a fresh store");
    }
    // Only a file of ours is moved aside; anything else in its place is left alone.
    const bool existed = fs::is_regular_file(path, ec);
    OpenError error;
    if (auto store = FileStore::Open(path, error)) return logged(std::move(store));
    if (error.fault == Fault::Elsewhere || !existed)
        return InMemory("cannot use the store " + path + " (" + error.reason + ")");

    std::string aside;
    if (!KeepAside(path, aside))
        return InMemory("the store " + path + " is damaged (" + error.reason + ") and cannot be moved aside");
    logging::Error("the store " + path + " is damaged (" + error.reason + "); kept it as " + aside +
                   " and started a fresh store");
    OpenError again;
    if (auto store = FileStore::Open(path, again)) return logged(std::move(store));
    return InMemory("cannot create a fresh store " + path + " (" + again.reason + ")");
}
