#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/platform/storage/FailingDisk.h"
#include "tests/support/RunApp.h"

namespace fs = std::filesystem;

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place and creates the folder, so the name has to sit in a
        // writable string.
        std::string tmpl = (fs::temp_directory_path() / "bd-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "store.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string ReadBytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteBytes(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Lists the damaged stores kept in the test folder itself. The -wal and -shm companions are
    // left out, so a store moved together with its log counts once. The order is that of the
    // directory, which is unspecified.
    std::vector<fs::path> SetAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("store.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    // What the disk holds now, read through a copy (the store's lock keeps its file to itself):
    // the file with its log, as a crash would leave them, or the file alone.
    std::map<std::string, int> OnDisk(bool withLog = true) const {
        // The copy lies beside the test folder, not in it: FailingDisk only watches paths under
        // the folder, and the small mounted disk has no room to spare. So the copy can be written
        // and opened while the store's own disk refuses writes.
        const fs::path copy = dir.string() + "-copy.db";
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        // SQLite would take a log left beside the copy as part of it, even when the caller asked
        // for the file alone.
        fs::remove(copy.string() + "-wal");
        if (withLog && fs::exists(path + "-wal")) fs::copy_file(path + "-wal", copy.string() + "-wal");
        std::map<std::string, int> out;
        sqlite3* db = nullptr;
        sqlite3_open(copy.c_str(), &db);
        sqlite3_stmt* s = nullptr;
        // When the table is missing or unreadable the prepare fails and the map stays empty, so an
        // empty result does not by itself prove an empty table.
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
        sqlite3_finalize(s);
        sqlite3_close(db);
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
        return out;
    }

    fs::path dir;
    std::string path;
};

using Table = std::map<std::string, int>;

TEST_F(FileStoreTest, KeepsWritesAndDeletesAcrossReopen) {
    {
        auto store = OpenFileStore(path);
        store->Set("current_coin", 125);
        store->Set("current_level", 3);
        store->Set("gone", 9);
        EXPECT_EQ(store->Get("current_coin"), 125);  // seen before any commit
        store->Commit();
        // "gone" is already committed here, so the delete has to reach the file and not just
        // cancel a pending write.
        store->Delete("gone");
        EXPECT_FALSE(store->Has("gone"));
        store->Set("current_level", -4);
        store->Commit();
    }
    // The first store was closed by its scope; while it was open, this one would have found the
    // file in use and run from memory.
    auto store = OpenFileStore(path);
    EXPECT_EQ(store->Get("current_coin"), 125);
    EXPECT_EQ(store->Get("current_level"), -4);
    EXPECT_FALSE(store->Has("gone"));
    // Get answers 0 for a missing key, so only Has tells a deleted value from a stored zero.
    EXPECT_EQ(store->Get("gone"), 0);
    EXPECT_EQ(store->Get("never_written"), 0);
}

TEST_F(FileStoreTest, DocumentsAreFilesBesideTheStoreReplacedWhole) {
    std::string text, error;
    {
        auto store = OpenFileStore(path);
        EXPECT_FALSE(store->ReadDocument("run.json", text, error));
        EXPECT_EQ(error, "");  // none yet is no fault
        ASSERT_TRUE(store->WriteDocument("run.json", "first", error)) << error;
        ASSERT_TRUE(store->WriteDocument("run.json", "second", error)) << error;
        for (const char* bad : {"", ".hidden", "../run.json", "a/b", "Run"})
            EXPECT_FALSE(store->WriteDocument(bad, "x", error)) << bad;
    }
    EXPECT_EQ(ReadBytes(dir / "run.json"), "second");
    EXPECT_FALSE(fs::exists(dir / "run.json.new"));
    auto store = OpenFileStore(path);
    ASSERT_TRUE(store->ReadDocument("run.json", text, error));
    EXPECT_EQ(text, "second");
    const std::string aside = store->SetDocumentAside("run.json");
    EXPECT_TRUE(fs::path(aside).filename().string().starts_with("run.json.corrupt-")) << aside;
    EXPECT_EQ(ReadBytes(aside), "second");
    EXPECT_FALSE(store->ReadDocument("run.json", text, error));
    ASSERT_TRUE(store->WriteDocument("run.json", "third", error));
    store->RemoveDocument("run.json");
    EXPECT_FALSE(fs::exists(dir / "run.json"));
}

// A frame's writes reach the disk together at its commit; a crash loses only the frame under way.
TEST_F(FileStoreTest, CrashLosesOnlyTheUncommittedFrame) {
    {
        auto store = OpenFileStore(path);
        store->Set("old", 1);
        store->Commit();
    }
    // No store is open at this point: an SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = OpenFileStore(path);
        for (int i = 0; i < 100; ++i) store->Set("k" + std::to_string(i), i * 10);
        store->Delete("old");
        store->Commit();
        // Left uncommitted over a committed value: k1 was saved as 10, so the parent must read 10
        // and not -1.
        store->Set("k1", -1);
        store->Set("late", 1);
        // Closing a store also saves what is pending, so a normal return would write k1 and "late"
        // and hide the loss this test is about.
        _exit(0);  // no destructors, no commit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto store = OpenFileStore(path);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(store->Get("k" + std::to_string(i)), i * 10);
    EXPECT_FALSE(store->Has("old"));
    EXPECT_FALSE(store->Has("late"));
}

// A second copy of the game must neither damage nor set aside the first one's file.
TEST_F(FileStoreTest, SecondCopyRunsFromMemoryAndLeavesTheFileAlone) {
    auto first = OpenFileStore(path);
    first->Set("current_coin", 10);
    first->Commit();
    {
        logging::Capture log;
        auto second = OpenFileStore(path);
        EXPECT_TRUE(log.Contains("in use"));
        // 0 and not 10: the second store starts empty in memory and does not read the first one's
        // values.
        EXPECT_EQ(second->Get("current_coin"), 0);
        second->Set("current_coin", 99);
        second->Commit();
    }
    EXPECT_TRUE(SetAside().empty());
    first->Set("current_level", 2);
    first->Commit();
    // Releases the file, so that the next open reads it instead of falling back to memory.
    first.reset();
    auto again = OpenFileStore(path);
    EXPECT_EQ(again->Get("current_coin"), 10);
    EXPECT_EQ(again->Get("current_level"), 2);
}

// A store (an existing file) of some pages whose first `bytes` after the header are overwritten:
// the header or the schema breaks.
void Scribble(const std::string& path, int bytes = 4000) {
    {
        // Needs no Commit: closing the store saves the 200 rows before the file is overwritten.
        auto store = OpenFileStore(path);
        for (int i = 0; i < 200; ++i) store->Set("key" + std::to_string(i), i);
    }
    // Opening for both reading and writing keeps the contents; out alone would truncate the file.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    // SQLite's file header is the first 100 bytes and stays whole. The default overwrites bytes
    // 100 to 4099, while 0 overwrites nothing and just leaves a filled store for the caller to
    // cut.
    f.seekp(100);
    f << std::string(static_cast<size_t>(bytes), '\xff');
}

TEST_F(FileStoreTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    const std::string otherSchema = ReadBytes(fs::path(BD_TEST_FIXTURES).parent_path() / "platform/storage/other_schema.db");
    ASSERT_FALSE(otherSchema.empty());
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"not a database", [](const std::string& p) { WriteBytes(p, "coins=125\nlevel=3\n"); }},
        {"overwritten pages", [](const std::string& p) { Scribble(p); }},
        {"another schema", [&](const std::string& p) { WriteBytes(p, otherSchema); }},
        {"cut to half its pages", [](const std::string& p) { Scribble(p, 0); fs::resize_file(p, fs::file_size(p) / 2); }},
        {"cut inside the header", [](const std::string& p) { Scribble(p, 0); fs::resize_file(p, 50); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.damage(path);
        const std::string damaged = ReadBytes(path);

        logging::Capture log;
        auto store = OpenFileStore(path);
        ASSERT_TRUE(log.Contains("damaged")) << (log.lines().empty() ? "" : log.lines()[0].text);
        const auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), damaged);
        EXPECT_TRUE(log.Contains(aside[0].string()));

        EXPECT_EQ(store->Get("current_coin"), 0);
        store->Set("current_coin", 5);
        store->Commit();
        store.reset();
        EXPECT_EQ(OpenFileStore(path)->Get("current_coin"), 5);
    }
}

TEST_F(FileStoreTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    logging::Capture log;
    WriteBytes(path, "first");
    OpenFileStore(path).reset();
    WriteBytes(path, "second");
    OpenFileStore(path).reset();
    const auto aside = SetAside();
    ASSERT_EQ(aside.size(), 2u);
    // The directory order is unspecified, so this only asks that the two contents differ, not
    // which comes first.
    EXPECT_NE(ReadBytes(aside[0]), ReadBytes(aside[1]));
}

TEST_F(FileStoreTest, UnusableFolderFallsBackToMemory) {
    WriteBytes(dir / "file", "a file where a folder should be");
    FailingDisk disk(dir.string());
    struct Case {
        const char* what;
        std::string path;
        std::function<void()> before;
    } cases[] = {
        {"folder cannot be created", (dir / "file" / "sub" / "store.db").string(), [] {}},
        {"store path is a folder", dir.string(), [] {}},
        {"read-only folder, no store yet", path, [&] { disk.ReadOnly(true); }},
        {"full disk, no store yet", path, [&] { disk.Fail(FailingDisk::Fails::Growing); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        c.before();
        const std::string before = fs::is_regular_file(path) ? ReadBytes(path) : "";
        logging::Capture log;
        auto store = OpenFileStore(c.path);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, logging::Level::Error);
        EXPECT_TRUE(log.Contains("in memory"));
        store->Set("current_coin", 3);
        store->Commit();
        EXPECT_EQ(store->Get("current_coin"), 3);
        store.reset();
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(SetAside().empty());
        if (!before.empty()) {
            EXPECT_EQ(ReadBytes(path), before);
        }
        disk.ReadOnly(false);
        disk.Fail(FailingDisk::Fails::Nothing);
    }
    EXPECT_TRUE(fs::is_directory(dir));
}

// The disk fills (or fails) mid-run and comes back: the frames in between are saved with the
// first frame after, one line tells of the failure and one of the recovery.
TEST_F(FileStoreTest, FailedCommitsAreRetriedUntilTheDiskTakesThem) {
    struct Case {
        const char* what;
        int code;
        const char* says;
    } cases[] = {
        {"disk full", SQLITE_FULL, "full"},
        {"I/O error", SQLITE_IOERR_WRITE, "I/O error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is not made again here: OpenFileStore has to create it.
        fs::remove_all(dir);
        // Declared before the store, so it is destroyed after it: the store's open files still
        // call through this object when they close.
        FailingDisk disk(dir.string());
        auto store = OpenFileStore(path);
        store->Set("current_coin", 100);
        store->Set("gone", 1);
        store->Commit();

        logging::Capture log;
        disk.Fail(FailingDisk::Fails::Every, c.code);
        // The coin value goes from 101 to 105 while every write is refused. All five commits fail,
        // yet only the first failure may be logged, and the file keeps 100 and "gone".
        for (int frame = 1; frame <= 5; ++frame) {
            store->Set("current_coin", 100 + frame);
            if (frame == 2) store->Delete("gone");
            if (frame == 3) store->Set("current_level", 2);
            store->Commit();
        }
        ASSERT_GT(disk.refused(), 0);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, logging::Level::Error);
        EXPECT_TRUE(log.Contains(c.says)) << log.lines()[0].text;
        EXPECT_EQ(OnDisk(), (Table{{"current_coin", 100}, {"gone", 1}}));
        EXPECT_EQ(store->Get("current_coin"), 105);  // play goes on from memory

        disk.Fail(FailingDisk::Fails::Nothing);
        // Only this key is new, yet its commit must also carry the coins from frame 5, the delete
        // from frame 2 and the level from frame 3. The retry count of 5 matches the five failed
        // commits.
        store->Set("players_move_speed_level", 1);
        store->Commit();
        const Table last{{"current_coin", 105}, {"current_level", 2}, {"players_move_speed_level", 1}};
        EXPECT_EQ(OnDisk(false), last);  // in the file itself, not only in its log
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_TRUE(log.Contains("saved again after 5 retries")) << log.lines()[1].text;

        store->Set("current_coin", 106);
        store->Commit();
        store.reset();
        EXPECT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(OpenFileStore(path)->Get("current_coin"), 106);
    }
}

// A store opened on a full disk serves what it holds; quitting while the disk stays full names
// the values that are lost, and the file keeps the last saved.
TEST_F(FileStoreTest, QuitOnAFullDiskNamesTheValuesItCouldNotSave) {
    FailingDisk disk(dir.string());
    {
        auto store = OpenFileStore(path);
        store->Set("current_coin", 100);
        store->Set("current_level", 1);
    }
    disk.Fail(FailingDisk::Fails::Every);
    logging::Capture log;
    auto store = OpenFileStore(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(store->Get("current_coin"), 100);
    store->Set("current_coin", 148);
    store->Commit();
    store->Set("players_damage_level", 2);
    store->Delete("current_level");
    EXPECT_FALSE(store->Close());  // the run ends with exit code 1
    store.reset();
    ASSERT_EQ(log.lines().size(), 2u);
    const std::string& last = log.lines()[1].text;
    EXPECT_EQ(log.lines()[1].level, logging::Level::Error);
    EXPECT_NE(last.find("could not be saved, now lost (database or disk is full): current_coin=148, current_level "
                        "(deleted), players_damage_level=2"),
              std::string::npos)
        << last;
    disk.Fail(FailingDisk::Fails::Nothing);
    EXPECT_EQ(OnDisk(), (Table{{"current_coin", 100}, {"current_level", 1}}));
}

// A full disk refuses to make the log longer, but the log's own space can be written over once
// its pages are in the file: play goes on saving every frame, and nothing is reported.
TEST_F(FileStoreTest, AFullDiskStillTakesCommitsIntoTheLogsOwnSpace) {
    FailingDisk disk(dir.string());
    auto store = OpenFileStore(path);
    // Gives the log some length while the disk still takes growth, so there is space to write over
    // later.
    for (int frame = 0; frame < 3; ++frame) {
        store->Set("current_coin", frame);
        store->Commit();
    }
    logging::Capture log;
    disk.Fail(FailingDisk::Fails::Growing);
    for (int frame = 3; frame < 20; ++frame) {
        store->Set("current_coin", frame);
        store->Commit();
        ASSERT_EQ(OnDisk(), (Table{{"current_coin", frame}}));
    }
    // Shows that the log did hit the limit; without a refusal the loop would prove nothing.
    EXPECT_GT(disk.refused(), 0);
    // The streamed text is evaluated only when the check fails, so lines()[0] exists whenever it
    // is read.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

// A store the disk will not let us write is still read, so the player's settings and best time
// hold for the run; nothing is written to it, and one line says so.
TEST_F(FileStoreTest, AReadOnlyStoreIsReadAndNotWritten) {
    FailingDisk disk(dir.string());
    {
        auto store = OpenFileStore(path);
        store->Set("settings_volume", 30);
        store->Set("best_time_survived", 95);
    }
    const std::string before = ReadBytes(path);
    disk.ReadOnly(true);
    logging::Capture log;
    auto store = OpenFileStore(path);
    ASSERT_EQ(log.lines().size(), 1u) << log.lines()[1].text;
    EXPECT_TRUE(log.Contains("read-only; its values are read, and this run's changes are not saved")) << log.lines()[0].text;
    EXPECT_EQ(store->Get("settings_volume"), 30);
    EXPECT_EQ(store->Read("best_time_survived", 0, INT_MAX, 0), 95);
    store->Set("settings_volume", 60);
    store->Commit();
    EXPECT_EQ(store->Get("settings_volume"), 60);  // the run goes on with its own changes
    EXPECT_TRUE(store->Close());                   // told at the start, not a failure at the end
    store.reset();
    EXPECT_EQ(log.lines().size(), 1u);
    disk.ReadOnly(false);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(SetAside().empty());
}

// What a hand-edited or hostile file holds under a key: never taken modulo 2^32, never a
// silent 0. Each value outside its key's range is told once, naming the key, and the default
// is used.
TEST_F(FileStoreTest, StoredValuesAreReadByTheNumberRules) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const char* sql =
            "CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER);"
            "INSERT INTO kv VALUES ('best_time_survived', 4294967301), ('settings_volume', 4294967346),"
            " ('settings_mute', 'NaN'), ('guide_done', 4294967296), ('half', 2.5), ('blob', x'00ff'),"
            " ('nothing', NULL), ('whole', 3.0), ('loud', 150), ('fine', 42), ('low', -2147483648);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    logging::Capture log;
    auto store = OpenFileStore(path);
    EXPECT_TRUE(log.lines().empty());
    struct Case {
        const char* key;
        int lo, hi, fallback, read;
        const char* says;  // empty: read without a word
    } cases[] = {
        {"best_time_survived", 0, INT_MAX, 0, 0, "4294967301 is out of range (0 to 2147483647)"},
        {"settings_volume", 0, 100, 100, 100, "4294967346 is out of range (0 to 100)"},
        {"settings_mute", 0, 1, 0, 0, "the text 'NaN' is not a whole number"},
        {"guide_done", 0, 1, 0, 0, "4294967296 is out of range (0 to 1)"},
        {"half", INT_MIN, INT_MAX, 7, 7, "expected an integer, got 2.5"},
        {"blob", 0, 1, 1, 1, "a blob is not a whole number"},
        {"nothing", 0, 1, 1, 1, "null is not a whole number"},
        {"loud", 0, 100, 100, 100, "150 is out of range (0 to 100)"},
        {"whole", 0, 10, 0, 3, ""},
        {"fine", 0, 100, 0, 42, ""},
        {"low", INT_MIN, INT_MAX, 0, INT_MIN, ""},
        {"missing", 0, 100, 80, 80, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const size_t before = log.lines().size();
        EXPECT_EQ(store->Read(c.key, c.lo, c.hi, c.fallback), c.read);
        EXPECT_EQ(store->Read(c.key, c.lo, c.hi, c.fallback), c.read);  // told once
        if (*c.says) {
            ASSERT_EQ(log.lines().size(), before + 1);
            EXPECT_EQ(log.lines().back().level, logging::Level::Warning);
            EXPECT_NE(log.lines().back().text.find(std::string("stored ") + c.key + ": " + c.says), std::string::npos)
                << log.lines().back().text;
            EXPECT_NE(log.lines().back().text.find("the default " + std::to_string(c.fallback) + " is used"), std::string::npos);
        } else {
            EXPECT_EQ(log.lines().size(), before) << log.lines().back().text;
        }
    }
    EXPECT_EQ(store->Get("best_time_survived"), 0);  // not 5
    // A value written over a bad one is an int like any other; a key is kept whole, a zero
    // byte in it too.
    store->Set("settings_mute", 1);
    const std::string zero("a\0b", 3);
    store->Set(zero, 7);
    store->Commit();
    store.reset();
    EXPECT_EQ(OpenFileStore(path)->Read("settings_mute", 0, 1, 0), 1);
    EXPECT_EQ(OpenFileStore(path)->Get(zero), 7);
}

// A link in the store's place is followed only to a store of this game; anything else (an empty
// file, another file, nothing) is left as it is, the link is kept aside and a fresh store made.
TEST_F(FileStoreTest, ALinkToAnythingButAStoreIsSetAsideAndNeverWrittenThrough) {
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char* what;
        std::function<fs::path()> target;  // what the link points at
        bool followed;
    } cases[] = {
        {"an empty file", [&] { WriteBytes(elsewhere / "empty", ""); return elsewhere / "empty"; }, false},
        {"a text file", [&] { WriteBytes(elsewhere / "notes.txt", "my notes\n"); return elsewhere / "notes.txt"; }, false},
        {"nothing", [&] { return elsewhere / "missing.db"; }, false},
        {"a folder", [&] { return elsewhere; }, false},
        {"a store", [&] {
             OpenFileStore((elsewhere / "real.db").string())->Set("current_coin", 9);
             return elsewhere / "real.db";
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path() != elsewhere) fs::remove_all(e.path());
        const fs::path target = c.target();
        const bool existed = fs::exists(target);
        const std::string bytes = fs::is_regular_file(target) ? ReadBytes(target) : "";
        fs::create_symlink(target, path);

        logging::Capture log;
        auto store = OpenFileStore(path);
        EXPECT_EQ(store->Get("current_coin"), c.followed ? 9 : 0);
        store->Set("current_coin", 5);
        store->Commit();
        store.reset();
        if (c.followed) {
            EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
            EXPECT_TRUE(fs::is_symlink(path));
            continue;
        }
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.Contains("is a link to " + target.string())) << log.lines()[0].text;
        EXPECT_EQ(fs::exists(target), existed);
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(ReadBytes(target), bytes);
        }
        const auto aside = SetAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(fs::is_symlink(aside[0]));
        EXPECT_FALSE(fs::is_symlink(path));
        EXPECT_EQ(OpenFileStore(path)->Get("current_coin"), 5);
    }
}

// A real disk of 64 KB, where the machine allows mounting one.
class SmallDiskTest : public FileStoreTest {
protected:
    void SetUp() override {
        FileStoreTest::SetUp();
        disk = dir / "disk";
        fs::create_directories(disk);
        // Mounting usually needs root. A skip in SetUp leaves out the test body but TearDown still
        // runs, hence the mounted flag.
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a small disk here";
        mounted = true;
        path = (disk / "store.db").string();
    }
    void TearDown() override {
        // Has to come before the base class deletes the folder, because a mount point in use
        // cannot be removed. MNT_DETACH detaches it even while something still holds it.
        if (mounted) umount2(disk.c_str(), MNT_DETACH);
        FileStoreTest::TearDown();
    }
    fs::path disk;
    bool mounted = false;
};

// Filled by another file mid-run, then freed: the first frame after saves everything.
TEST_F(SmallDiskTest, FilledAndFreedCatchesUpAtTheNextFrame) {
    OpenFileStore(path)->Set("current_coin", 1);  // saved, and the log folded into the file at close
    const fs::path filler = disk / "filler";
    {
        std::ofstream fill(filler, std::ios::binary);
        const std::string block(1024, 'x');
        // Flushing each 1 KB block makes a refused write show in the stream's state at once, which
        // ends the loop when the disk is full.
        while (fill.write(block.data(), block.size()) && fill.flush()) {}
    }
    logging::Capture log;
    auto store = OpenFileStore(path);
    // Frames 2 to 10 are nine commits, all refused, which gives the 9 retries reported after the
    // filler is gone.
    for (int frame = 2; frame <= 10; ++frame) {
        store->Set("current_coin", frame);
        store->Commit();
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("disk is full"));
    EXPECT_EQ(OnDisk(), (Table{{"current_coin", 1}}));

    fs::remove(filler);
    store->Set("current_level", 1);
    store->Commit();
    EXPECT_EQ(OnDisk(false), (Table{{"current_coin", 10}, {"current_level", 1}}));
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.Contains("saved again after 9 retries")) << log.lines()[1].text;
}

// The store's own log no longer fills the disk: a whole run on it ends with the file holding
// the gold of play.
TEST_F(SmallDiskTest, ADocumentTheDiskCannotHoldLeavesTheOldOne) {
    auto store = OpenFileStore(path);
    std::string error, text;
    ASSERT_TRUE(store->WriteDocument("run.json", "kept", error)) << error;
    EXPECT_FALSE(store->WriteDocument("run.json", std::string(200 * 1024, 'x'), error));
    EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    ASSERT_TRUE(store->ReadDocument("run.json", text, error));
    EXPECT_EQ(text, "kept");
    EXPECT_FALSE(fs::exists(disk / "run.json.new"));
}

TEST_F(SmallDiskTest, AWholeRunIsSaved) {
    int status = 0;
    const std::string out = RunApp(std::string("--headless --width 540 --height 960 --seconds 30 --input ") +
                                       BD_TEST_SCENARIOS + "/economy_loop.json --data-dir " + disk.string(),
                                   status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    const auto gold = out.find("gold");
    ASSERT_NE(gold, std::string::npos) << out;
    const int played = std::stoi(out.substr(out.find_first_of("0123456789", gold)));
    EXPECT_GT(played, 0);
    EXPECT_EQ(OnDisk(false).at("current_coin"), played);
}

// A whole run on a full disk: play goes on, and the run ends with code 1 after the line that
// names the values lost.
TEST_F(SmallDiskTest, ARunThatCouldNotSaveEndsWithCodeOne) {
    OpenFileStore(path)->Set("current_coin", 1);
    {
        std::ofstream fill(disk / "filler", std::ios::binary);
        const std::string block(1024, 'x');
        while (fill.write(block.data(), block.size()) && fill.flush()) {}
    }
    int status = 0;
    const std::string out = RunApp("--headless --quiet --seconds 2 --data-dir " + disk.string(), status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    EXPECT_NE(out.find("could not be saved, now lost"), std::string::npos) << out;
}

// A store on a disk mounted read-only is read for the run: the frame-rate counter the player
// turned on shows, and nothing is written.
TEST_F(SmallDiskTest, AStoreOnAReadOnlyDiskIsReadForTheRun) {
    OpenFileStore(path)->Set("settings_show_frame_rate", 1);
    const std::string before = ReadBytes(path);
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    const std::string dump = (dir / "dump.json").string();
    int status = 0;
    const std::string out = RunApp("--headless --quiet --frames 3 --data-dir " + disk.string() + " --dump " + dump, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("read-only"), std::string::npos) << out;
    std::ifstream in(dump);
    const nlohmann::json played = nlohmann::json::parse(in);
    int counters = 0;
    for (const auto& o : played["objects"])
        for (const auto& c : o["components"]) counters += c["type"] == "FPSCounter" && o["active"].get<bool>();
    EXPECT_EQ(counters, 1) << out;
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
