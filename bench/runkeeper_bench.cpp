#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/RunKeeper.h"
#include "game/GameRegistration.h"
#include "game/flow/GameManager.h"
#include "kit/KitRegistration.h"
#include "platform/core/Engine.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Animator.h"
#include "platform/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// The stock level played idle for `seconds` on a store in a fresh folder on disk (removed
// afterwards), the character too sturdy to fall, so the waves and the wheat's bundles pile up
// as in a long stage.
class KeptLevel {
public:
    explicit KeptLevel(double seconds) {
        std::string tmpl = (fs::temp_directory_path() / "bd-keep-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        dir_ = tmpl;
        RegisterPlatformComponents();
        RegisterGameComponents();
        RegisterKitComponents();
        Services s;
        s.store = OpenFileStore((dir_ / "store.db").string());
        engine = std::make_unique<Engine>(BD_ASSET_DIR, std::move(s));
        engine->screen() = {540, 960};
        engine->onSceneLoaded = [](Scene& scene) {
            for (GameManager* gm : scene.FindAll<GameManager>(true)) gm->_playerHP = {1000000, 1000000, 1000000};
        };
        engine->LoadScene("Level1");
        while (engine->time().gameTime() < seconds) engine->Frame(1.0f / 60);
        keeper = std::make_unique<RunKeeper>(*engine);
    }
    ~KeptLevel() {
        keeper.reset();
        engine.reset();
        fs::remove_all(dir_);
    }
    size_t KeptBytes() const { return fs::file_size(dir_ / RunKeeper::kDocument); }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<RunKeeper> keeper;

private:
    fs::path dir_;
};

// One keep of the level in progress as a window makes it every 3 s of play: what the frame
// pays (the dump into text, handed over to be written while play goes on). Between two keeps
// the level plays 3 s on (not timed; the file is written then). Argument: seconds played
// before. `kb` is the size of the kept file, `objects` the level's, `changed` the objects a
// keep formats anew (the rest it copies from the keep before). KeepRunNow is a keep that is
// written before it returns (on a pause, a hidden page or closing).
void KeepRun(benchmark::State& state) {
    KeptLevel level(static_cast<double>(state.range(0)));
    level.keeper->Keep();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 181; ++i) level.engine->Frame(1.0f / 60);
        state.ResumeTiming();
        level.keeper->KeepEvery(3);
    }
    level.keeper->Keep();
    scenefile::DumpCache cache;
    std::string text;
    scenefile::DumpText(*level.engine->scene(), text, &cache);
    for (int i = 0; i < 181; ++i) level.engine->Frame(1.0f / 60);
    text.clear();
    scenefile::DumpText(*level.engine->scene(), text, &cache);
    state.counters["changed"] = static_cast<double>(cache.formatted());
    state.counters["kb"] = static_cast<double>(level.KeptBytes()) / 1024;
    state.counters["objects"] = static_cast<double>(level.engine->scene()->objectCount());
}
BENCHMARK(KeepRun)->Arg(20)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(10);

void KeepRunNow(benchmark::State& state) {
    KeptLevel level(static_cast<double>(state.range(0)));
    level.keeper->Keep();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 181; ++i) level.engine->Frame(1.0f / 60);
        state.ResumeTiming();
        level.keeper->Keep();
    }
}
BENCHMARK(KeepRunNow)->Arg(20)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(10);

// Its parts alone: the dump made text into a buffer kept between keeps, every object formatted,
// and the file of that size written whole and renamed over the last.
void KeepRunDump(benchmark::State& state) {
    KeptLevel level(static_cast<double>(state.range(0)));
    std::string text;
    for (auto _ : state) {
        text.clear();
        scenefile::DumpText(*level.engine->scene(), text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(KeepRunDump)->Arg(20)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void KeepRunWrite(benchmark::State& state) {
    KeptLevel level(static_cast<double>(state.range(0)));
    std::string text, error;
    scenefile::DumpText(*level.engine->scene(), text);
    for (auto _ : state)
        if (!level.engine->store().WriteDocument(RunKeeper::kDocument, text, error)) state.SkipWithError(error.c_str());
}
BENCHMARK(KeepRunWrite)->Arg(20)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The animators' rest pose shown for the dump and taken back.
void KeepRunRestPose(benchmark::State& state) {
    KeptLevel level(static_cast<double>(state.range(0)));
    const std::vector<Animator*> animators = level.engine->scene()->FindAll<Animator>(true);
    for (auto _ : state) {
        for (Animator* a : animators) a->ShowRestPose(true);
        for (Animator* a : animators) a->ShowRestPose(false);
    }
    state.counters["animators"] = static_cast<double>(animators.size());
}
BENCHMARK(KeepRunRestPose)->Arg(20)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
