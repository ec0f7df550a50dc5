// The progress store's file from outside: whatever it holds (any bytes, or a table of any keys
// with values of any type), opening it either reads it or sets it aside, every read keeps to
// its range or gives the default, and what the game then writes is read back after a reopen.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/hud/GameSettings.h"
#include "platform/base/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// Points at the capture that lives on the stack of the input being run, so Broken can print the
// store's own log first. It is null until the first run sets it, hence the check in Broken.
const logging::Capture* g_log = nullptr;

// What went wrong, after what the store said about the file.
[[noreturn]] void Broken(const std::string& what) {
    if (g_log)
        for (const logging::Line& l : g_log->lines()) std::fprintf(stderr, "store said: %s\n", l.text.c_str());
    std::fprintf(stderr, "%s\n", what.c_str());
    // The abort is what makes the fuzzer record the input as a failing one and keep it.
    std::abort();
}

const std::string& Folder() {
    // Made once per process on the first call; later inputs reuse the same path and only empty it.
    static const std::string dir = [] {
        std::string t = (fs::temp_directory_path() / "bd-store-fuzz-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters in place, so it needs the
        // string's own writable buffer.
        if (!mkdtemp(t.data())) Broken("no temporary folder");
        return t;
    }();
    return dir;
}

// The keys the game reads, and a few of anyone's.
std::string Key(FuzzedDataProvider& in) {
    static const char* known[] = {"settings_volume", "settings_mute", "best_time_survived", "guide_done",
                                  "current_coin", "IsFirstTime", "players_move_speed_level"};
    // The range includes both ends, so the last index is the size less one.
    if (in.ConsumeBool()) return known[in.ConsumeIntegralInRange<size_t>(0, std::size(known) - 1)];
    // Up to 40 arbitrary bytes, so a key may be empty or hold zero bytes.
    return in.ConsumeRandomLengthString(40);
}

// A table of the game's shape (or not quite) with values of every type SQLite has.
void WriteTable(FuzzedDataProvider& in, const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    const char* shapes[] = {"CREATE TABLE kv (key TEXT PRIMARY KEY, value INTEGER)",
                            "CREATE TABLE kv (key TEXT PRIMARY KEY, value)", "CREATE TABLE kv (key, value INTEGER)",
                            "CREATE TABLE other (x)"};
    // The last shape has no kv table: the prepare below then fails, insert stays null and the loop
    // is skipped, which leaves a valid database without the table the store wants.
    sqlite3_exec(db, shapes[in.ConsumeIntegralInRange<int>(0, 3)], nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // With a primary key a repeated key replaces its row; the third shape has none, so there
    // duplicates stay side by side.
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &insert, nullptr);
    const int rows = in.ConsumeIntegralInRange<int>(0, 20);
    for (int i = 0; i < rows && insert; ++i) {
        const std::string key = Key(in);
        // The size is passed so zero bytes inside the key survive, and SQLITE_TRANSIENT makes
        // SQLite copy the text, as the string dies at the end of this turn.
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
            // Covers all 64 bits, so a row can hold a number that does not fit the int the store
            // hands back.
            case 0: sqlite3_bind_int64(insert, 2, in.ConsumeIntegral<int64_t>()); break;
            case 1: sqlite3_bind_int(insert, 2, in.ConsumeIntegral<int>()); break;
            case 2: sqlite3_bind_double(insert, 2, in.ConsumeFloatingPoint<double>()); break;
            case 3: {
                const std::string text = in.ConsumeRandomLengthString(60);
                sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case 4: {
                const std::string blob = in.ConsumeRandomLengthString(60);
                sqlite3_bind_blob(insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
                break;
            }
            default: sqlite3_bind_null(insert, 2); break;
        }
        sqlite3_step(insert);
        // A statement must be reset before it can be bound and stepped again. Both parameters are
        // bound anew on each turn, so nothing carries over from the row before.
        sqlite3_reset(insert);
    }
    // The statement has to go before the connection, since sqlite3_close refuses while one is
    // open; finalizing null does nothing.
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    logging::Capture quiet;
    g_log = &quiet;
    FuzzedDataProvider in(data, size);
    // Removes the database and whatever else the previous input left beside it, so a result
    // depends on this input alone.
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const std::string path = Folder() + "/store.db";
    if (in.ConsumeBool()) {
        const std::string bytes = in.ConsumeRandomLengthString(4096);
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the store opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    } else {
        WriteTable(in, path);
    }

    // The model to compare with: the last value set for each key, without the deleted ones. Rows
    // that came only from the starting file are not tracked.
    std::map<std::string, int> written;
    {
        auto store = OpenFileStore(path);
        GameSettings::Values settings = GameSettings::Load(*store);
        if (settings.volume < 0 || settings.volume > 100) Broken("a volume outside 0 to 100 was read");
        const int steps = in.ConsumeIntegralInRange<int>(0, 30);
        for (int i = 0; i < steps; ++i) {
            const std::string key = Key(in);
            // Drawn independently, so lo may exceed hi. No value fits such a range, and the check
            // below then accepts only the fallback: with lo 5 and hi 2, a 3 is below lo and fails.
            const int lo = in.ConsumeIntegral<int>(), hi = in.ConsumeIntegral<int>();
            switch (in.ConsumeIntegralInRange<int>(0, 4)) {
                case 0: {
                    const int fallback = in.ConsumeIntegral<int>();
                    const int v = store->Read(key, lo, hi, fallback);
                    if (v != fallback && (v < lo || v > hi)) Broken("a read left its range: " + key);
                    break;
                }
                case 1: store->Get(key); break;
                case 2: {
                    const int v = in.ConsumeIntegral<int>();
                    store->Set(key, v);
                    written[key] = v;
                    break;
                }
                case 3:
                    store->Delete(key);
                    written.erase(key);
                    break;
                default: store->Commit(); break;
            }
        }
        // Closed while still in the inner scope, so the first store is gone before the file is
        // opened again.
        if (!store->Close()) Broken("a store on a sound disk lost values");
    }
    auto again = OpenFileStore(path);
    // The fallback differs from the expected value, 1 for a stored 0 and 0 for anything else, so a
    // lost key cannot pass: a missing 7 would read as 0. The full int range keeps the bounds out
    // of the result.
    for (const auto& [key, value] : written)
        if (again->Read(key, INT_MIN, INT_MAX, value == 0 ? 1 : 0) != value) Broken("a saved value did not read back: " + key);
    return 0;
}
