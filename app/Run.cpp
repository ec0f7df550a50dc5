#include "app/Run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/InputScript.h"
#include "app/Summary.h"
#include "game/GameRegistration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneFile.h"
#include "platform/services/Analytics.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"

namespace {

std::string AssetRoot() {
    // The build knows where the repository's assets are; an installed copy sits beside the binary.
    if (std::filesystem::exists(BD_ASSET_DIR)) return BD_ASSET_DIR;
    return "assets";
}

bool WriteJson(const std::string& path, const nlohmann::json& j) {
    std::ofstream out(path);
    if (!out) return false;
    out << j.dump(1) << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int Run(const Options& options) {
    RegisterPlatformComponents();
    RegisterGameComponents();
    logging::SetVerbose(!options.headless);

    // A headless run keeps nothing unless given a folder, so runs stay reproducible and apart.
    const std::string dataDir = !options.dataDir.empty() ? options.dataDir
                                : options.headless        ? std::string()
                                                          : UserDataFolder();
    Services services;
    if (dataDir.empty()) {
        services.store = std::make_unique<MemoryStore>();
    } else {
        services.store = OpenFileStore(dataDir + "/store.db");
        services.analytics = OpenAnalyticsLog(dataDir + "/analytics.jsonl");
    }
    Engine engine(AssetRoot(), std::move(services), options.seed);
    engine.screen() = {options.width, options.height};
    engine.SetBuildList({"Level1"});

    InputScript script;
    try {
        if (!options.inputFile.empty()) script = InputScript::Load(options.inputFile);
        if (!options.sceneFile.empty())
            engine.LoadSceneFile(options.sceneFile);
        else
            engine.LoadScene(options.scene);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "basedefence: %s\n", e.what());
        return 1;
    }

    // Headless: frames of exactly frameTime of game time, as fast as the machine goes.
    const long frames = options.frames ? *options.frames
                                       : static_cast<long>(std::ceil((options.seconds ? *options.seconds : 10.0) /
                                                                     options.frameTime - 1e-9));
    for (long i = 0; i < frames; ++i) {
        const double next = engine.time().gameTime() + options.frameTime * engine.time().timeScale();
        script.Feed(engine.input(), next);
        engine.Frame(static_cast<float>(options.frameTime));
    }
    engine.Quit();

    if (!options.dumpFile.empty() && !WriteJson(options.dumpFile, scenefile::Dump(*engine.scene()))) {
        std::fprintf(stderr, "basedefence: cannot write the dump to %s\n", options.dumpFile.c_str());
        return 1;
    }
    const RunSummary summary = Summarize(engine);
    if (!options.reportFile.empty() && !WriteJson(options.reportFile, summary.ToJson())) {
        std::fprintf(stderr, "basedefence: cannot write the report to %s\n", options.reportFile.c_str());
        return 1;
    }
    if (!options.quiet) std::fputs(summary.ToText().c_str(), stdout);
    return 0;
}
