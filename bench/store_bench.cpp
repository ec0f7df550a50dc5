#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh folder on disk, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        std::string tmpl = (fs::temp_directory_path() / "bd-store-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        dir_ = tmpl;
        store = OpenFileStore((dir_ / "store.db").string());
    }
    ~BenchStore() {
        store.reset();
        fs::remove_all(dir_);
    }
    std::unique_ptr<KeyValueStore> store;

private:
    fs::path dir_;
};

const std::vector<std::string> kKeys = [] {
    std::vector<std::string> k;
    for (int i = 0; i < 10; ++i) k.push_back("players_key_" + std::to_string(i));
    return k;
}();

// What a busy frame of the game costs: ten writes and the end-of-frame commit.
void StoreFrameOfTenWrites(benchmark::State& state) {
    BenchStore b;
    int v = 0;
    for (auto _ : state) {
        for (const std::string& k : kKeys) b.store->Set(k, ++v);
        b.store->Commit();
    }
}
BENCHMARK(StoreFrameOfTenWrites)->Unit(benchmark::kMicrosecond);

// A frame with nothing to write.
void StoreEmptyCommit(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) b.store->Commit();
}
BENCHMARK(StoreEmptyCommit)->Unit(benchmark::kMicrosecond);

// A thousand reads of committed keys (arg 0) or of keys written this frame (arg 1).
void StoreThousandReads(benchmark::State& state) {
    BenchStore b;
    for (const std::string& k : kKeys) b.store->Set(k, 1);
    if (state.range(0) == 0) b.store->Commit();
    for (auto _ : state) {
        int sum = 0;
        for (int i = 0; i < 1000; ++i) sum += b.store->Get(kKeys[static_cast<size_t>(i) % kKeys.size()]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(StoreThousandReads)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
