#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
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
    std::vector<fs::path> SetAside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("store.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }

    fs::path dir;
    std::string path;
};

TEST_F(FileStoreTest, KeepsWritesAndDeletesAcrossReopen) {
    {
        auto store = OpenFileStore(path);
        store->Set("current_coin", 125);
        store->Set("current_level", 3);
        store->Set("gone", 9);
        EXPECT_EQ(store->Get("current_coin"), 125);  // seen before any commit
        store->Commit();
        store->Delete("gone");
        EXPECT_FALSE(store->Has("gone"));
        store->Set("current_level", -4);
        store->Commit();
    }
    auto store = OpenFileStore(path);
    EXPECT_EQ(store->Get("current_coin"), 125);
    EXPECT_EQ(store->Get("current_level"), -4);
    EXPECT_FALSE(store->Has("gone"));
    EXPECT_EQ(store->Get("gone"), 0);
    EXPECT_EQ(store->Get("never_written"), 0);
}

// A frame's writes reach the disk together at its commit; a crash loses only the frame under way.
TEST_F(FileStoreTest, CrashLosesOnlyTheUncommittedFrame) {
    {
        auto store = OpenFileStore(path);
        store->Set("old", 1);
        store->Commit();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = OpenFileStore(path);
        for (int i = 0; i < 100; ++i) store->Set("k" + std::to_string(i), i * 10);
        store->Delete("old");
        store->Commit();
        store->Set("k1", -1);
        store->Set("late", 1);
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
        EXPECT_EQ(second->Get("current_coin"), 0);
        second->Set("current_coin", 99);
        second->Commit();
    }
    EXPECT_TRUE(SetAside().empty());
    first->Set("current_level", 2);
    first->Commit();
    first.reset();
    auto again = OpenFileStore(path);
    EXPECT_EQ(again->Get("current_coin"), 10);
    EXPECT_EQ(again->Get("current_level"), 2);
}

// A store (an existing file) whose first pages are overwritten: the header or the schema breaks.
void Scribble(const std::string& path) {
    {
        auto store = OpenFileStore(path);
        for (int i = 0; i < 200; ++i) store->Set("key" + std::to_string(i), i);
    }
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(100);
    f << std::string(4000, '\xff');
}

TEST_F(FileStoreTest, DamagedFileIsKeptAsideAndAFreshStoreWorks) {
    const std::string otherSchema = ReadBytes(fs::path(__FILE__).parent_path() / "other_schema.db");
    ASSERT_FALSE(otherSchema.empty());
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
    } cases[] = {
        {"not a database", [](const std::string& p) { WriteBytes(p, "coins=125\nlevel=3\n"); }},
        {"overwritten pages", Scribble},
        {"another schema", [&](const std::string& p) { WriteBytes(p, otherSchema); }},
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
    EXPECT_NE(ReadBytes(aside[0]), ReadBytes(aside[1]));
}

TEST_F(FileStoreTest, UnusableFolderFallsBackToMemory) {
    WriteBytes(dir / "file", "a file where a folder should be");
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"folder cannot be created", (dir / "file" / "sub" / "store.db").string()},
        {"store path is a folder", dir.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        logging::Capture log;
        auto store = OpenFileStore(c.path);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, logging::Level::Error);
        EXPECT_TRUE(log.Contains("in memory"));
        store->Set("current_coin", 3);
        store->Commit();
        EXPECT_EQ(store->Get("current_coin"), 3);
        EXPECT_TRUE(SetAside().empty());
    }
    EXPECT_TRUE(fs::is_directory(dir));
}

}  // namespace
