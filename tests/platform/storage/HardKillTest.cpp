#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempPath.h"

extern char** environ;

// The stock level played by the program itself and killed with SIGKILL at many moments of a
// fixed, seeded schedule: after each kill the store must open, pass SQLite's full integrity
// check and hold every value of the last frame whose commit had finished. The run's commit log
// names that frame; a kill between the end of a commit and its "saved" line leaves the frame
// under way in the file, which counts as finished too. Every other kill is a random time into
// the run; the rest fall a few microseconds after the log shows the start of a chosen commit,
// so that they hit the store while it writes. Each lane plays on in the files the last kill
// left, so the program's own opening of a killed store is tried as well.
namespace {

namespace fs = std::filesystem;
using Table = std::map<std::string, int>;

constexpr int kLanes = 5;
constexpr int kKillsPerLane = 10;

// What a killed run's commit log says: the table of its last saved commit (when it has one)
// and that of a commit begun but not known to be saved.
struct Logged {
    bool saved = false;
    Table last;
    bool inFlight = false;
    Table begun;
};

Logged ReadCommitLog(const fs::path& file) {
    Logged out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a line without its end was never written whole
        std::istringstream words(line);
        std::string commit, what;
        words >> commit >> what;
        if (what == "try") {
            out.begun.clear();
            for (std::string kv; words >> kv;)
                out.begun[kv.substr(0, kv.find('='))] = std::stoi(kv.substr(kv.find('=') + 1));
            out.inFlight = true;
        } else if (what == "saved") {
            out.last = out.begun;
            out.saved = true;
            out.inFlight = false;
        } else if (what == "failed") {
            out.inFlight = false;
        }
    }
    return out;
}

// Opens a copy of the store as the kill left it (file and log) and checks it; "" when sound.
std::string CheckStore(const fs::path& store, Table& table) {
    const fs::path copy = store.string() + "-check";
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
    if (!fs::exists(store)) return {};  // killed before the store was made
    fs::copy_file(store, copy);
    if (fs::exists(store.string() + "-wal")) fs::copy_file(store.string() + "-wal", copy.string() + "-wal");
    sqlite3* db = nullptr;
    std::string problem;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        problem = std::string("does not open: ") + sqlite3_errmsg(db);
    } else {
        auto rows = [&](const char* sql, auto each) {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
            if (rc == SQLITE_OK)
                while ((rc = sqlite3_step(s)) == SQLITE_ROW) each(s);
            sqlite3_finalize(s);
            return rc == SQLITE_DONE;
        };
        std::string check;
        if (!rows("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
                check += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            }) ||
            check != "ok")
            problem = "fails the integrity check: " + check + sqlite3_errmsg(db);
        bool hasTable = false;
        rows("SELECT 1 FROM sqlite_master WHERE name = 'kv'", [&](sqlite3_stmt*) { hasTable = true; });
        table.clear();
        if (hasTable && !rows("SELECT key, value FROM kv", [&](sqlite3_stmt* s) {
                table[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] = sqlite3_column_int(s, 1);
            }))
            problem = std::string("unreadable: ") + sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy.string() + suffix);
    return problem;
}

std::string Show(const Table& t) {
    std::string out = "{";
    for (const auto& [k, v] : t) out += " " + k + "=" + std::to_string(v);
    return out + " }";
}

// Plays kills in one folder; returns what went wrong, one line per fault.
std::string Lane(int lane, int& kills) {
    const fs::path dir = TempPath("hardkill_" + std::to_string(lane));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path store = dir / "store.db", log = dir / "commits.log";
    std::mt19937 random(1234 + static_cast<unsigned>(lane));
    std::uniform_int_distribution<int> delayMs(5, 300);
    const std::vector<std::string> args = {BD_APP_BINARY,
                                           "--headless",
                                           "--quiet",
                                           "--width",
                                           "540",
                                           "--height",
                                           "960",
                                           "--seconds",
                                           "120",
                                           "--input",
                                           std::string(BD_TEST_SCENARIOS) + "/economy_loop.json",
                                           "--data-dir",
                                           dir.string(),
                                           "--commit-log",
                                           log.string()};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);

    std::string faults;
    Table held;  // what the store held after the kill before
    for (int run = 0; kills < kKillsPerLane && run < 3 * kKillsPerLane; ++run) {
        fs::remove(log);
        const int delay = delayMs(random);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) return "cannot start the game";
        int status = 0;
        bool ended = false;  // on its own, before the kill
        if (run % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        } else {
            // Waits for the start of commit number `nth` of the run (the first one saves the
            // opening values, the others follow the play), then a few microseconds more.
            const int nth = 1 + delay % 6;
            int fd = -1, begun = 0;
            std::string text;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (begun < nth && !ended && std::chrono::steady_clock::now() < giveUp) {
                if (fd < 0) fd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
                char buf[4096];
                for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
                for (size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1)) {
                    std::istringstream words(text.substr(0, at));
                    std::string commit, what;
                    words >> commit >> what;
                    begun += what == "try";
                }
                ended = waitpid(pid, &status, WNOHANG) == pid;
            }
            if (fd >= 0) close(fd);
            for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delay % 20);
                 std::chrono::steady_clock::now() < until;) {
            }
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        const bool killed = WIFSIGNALED(status);
        kills += killed;

        const Logged logged = ReadCommitLog(log);
        const Table expected = logged.saved ? logged.last : held;
        Table now;
        const std::string when = run % 2 == 0 ? std::to_string(delay) + " ms in"
                                              : "at commit " + std::to_string(1 + delay % 6) + " of the run";
        const std::string where = "lane " + std::to_string(lane) + " run " + std::to_string(run) + " (" +
                                  (killed ? "killed " + when : "not killed") + "): ";
        if (std::string problem = CheckStore(store, now); !problem.empty())
            faults += where + "the store " + problem + "\n";
        else if (now != expected && !(logged.inFlight && now == logged.begun))
            faults += where + "the store holds " + Show(now) + ", the last saved frame " + Show(expected) + "\n";
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("corrupt") != std::string::npos)
                faults += where + "the store was set aside as damaged\n";
        held = now;
    }
    posix_spawn_file_actions_destroy(&quiet);
    fs::remove_all(dir);
    return faults;
}

TEST(StoreUnderHardKill, EveryKillLeavesASoundStoreWithTheLastSavedFrame) {
    std::vector<std::string> faults(kLanes);
    std::vector<int> kills(kLanes, 0);
    std::vector<std::thread> lanes;
    for (int lane = 0; lane < kLanes; ++lane)
        lanes.emplace_back([&, lane] { faults[static_cast<size_t>(lane)] = Lane(lane, kills[static_cast<size_t>(lane)]); });
    for (std::thread& t : lanes) t.join();
    int total = 0;
    for (int lane = 0; lane < kLanes; ++lane) {
        EXPECT_EQ(faults[static_cast<size_t>(lane)], "");
        total += kills[static_cast<size_t>(lane)];
    }
    EXPECT_EQ(total, kLanes * kKillsPerLane);
}

}  // namespace
