#include "app/RunKeeper.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/flow/GameManager.h"
#include "game/flow/PlayerDatabase.h"
#include "game/hud/PauseMenu.h"
#include "game/stages/StageDirector.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Animator.h"

namespace {

constexpr int kVersion = 1;

std::string ScenesFolder(Engine& engine) { return engine.assets().root() + "/scenes/"; }

}  // namespace

double StageTime(Engine& engine) {
    // The ladder's clock, which the stage's card and best times read; a level without one
    // counts from its load.
    const StageDirector* ladder = StageDirector::Instance.get();
    return ladder && ladder->current() ? ladder->stageTime() : engine.sceneTime();
}

namespace {

// The level's stage is over, lost or won: nothing is left to go on with.
bool LevelOver() {
    const StageDirector* ladder = StageDirector::Instance.get();
    return (GameManager::Instance && GameManager::Instance->IsGameEndedForever) || (ladder && ladder->stageWon());
}

}  // namespace

bool RunKeeper::InProgress() const {
    // A level waiting at its title has not started: what was kept before it stays.
    const StageDirector* ladder = StageDirector::Instance.get();
    return engine_.scene() && !engine_.activeSceneFile().empty() && GameManager::Instance && !LevelOver() &&
           !(ladder && ladder->titleShowing());
}

bool RunKeeper::HasKept() {
    std::string text, error;
    writer_.Wait();
    return engine_.store().ReadDocument(kDocument, text, error);
}

RunKeeper::RunKeeper(Engine& engine) : engine_(engine), writer_(engine.store(), kDocument) {}

void RunKeeper::Keep() {
    writer_.Wait();
    if (!Make()) return;
    std::string error;
    Report(engine_.store().WriteDocument(kDocument, text_, error) ? std::string() : error);
}

void RunKeeper::Report(const std::string& error) {
    if (!error.empty()) {
        if (!failing_)
            logging::Warning("cannot keep the run in progress (" + error + "); trying again every few seconds");
        failing_ = true;
        return;
    }
    if (failing_) logging::Warning("the run in progress is kept again");
    failing_ = false;
}

bool RunKeeper::Make() {
    if (std::optional<std::string> last = writer_.TakeOutcome()) Report(*last);
    lastKept_ = engine_.time().gameTime();
    KeyValueStore& store = engine_.store();
    if (!InProgress()) {
        // A stage lost or won leaves nothing to go on with; a scene that is not a level, or a
        // level at its title, keeps what was kept before it.
        if (LevelOver()) {
            writer_.Wait();
            store.RemoveDocument(kDocument);
        }
        return false;
    }
    nlohmann::json run;
    run["version"] = kVersion;
    // A stock scene by name, so the kept run survives the game being installed elsewhere.
    const std::string& file = engine_.activeSceneFile();
    const std::string folder = ScenesFolder(engine_);
    if (file.rfind(folder, 0) == 0 && file.size() > folder.size() + 5 && file.ends_with(".json") &&
        file.find('/', folder.size()) == std::string::npos)
        run["scene"] = file.substr(folder.size(), file.size() - folder.size() - 5);
    else
        run["sceneFile"] = file;
    run["stageTime"] = StageTime(engine_);
    // What the scene does not hold of the run's clocks and draws, so it goes on as if never stopped.
    run["physicsCarry"] = engine_.physicsCarry();
    nlohmann::json draws = nlohmann::json::array();
    for (uint64_t word : engine_.random().state()) draws.push_back(std::to_string(word));
    run["random"] = std::move(draws);
    nlohmann::json progress = nlohmann::json::object();
    for (const char* key : PlayerDatabase::kKeys)
        if (store.Has(key)) progress[key] = store.Get(key);
    run["progress"] = std::move(progress);
    // The dump goes in as text, made straight into the buffer kept from the last time: the
    // document's head, less its closing brace, then the dump.
    text_.clear();
    text_ += run.dump();
    text_.back() = ',';
    text_ += "\"dump\":";
    // Animators bind to the pose they find, so the dump holds their rest pose, not this moment's.
    const std::vector<Animator*> animators = engine_.scene()->FindAll<Animator>(true);
    for (Animator* a : animators) a->ShowRestPose(true);
    scenefile::DumpText(*engine_.scene(), text_, &dumped_);
    for (Animator* a : animators) a->ShowRestPose(false);
    text_ += '}';
    return true;
}

void RunKeeper::KeepEvery(double period) {
    const double now = engine_.time().gameTime();
    if (lastKept_ < 0 || now < lastKept_) lastKept_ = now;
    // Off the frame: the disk is written while play goes on.
    if (now - lastKept_ >= period && Make()) writer_.Write(text_);
}

std::string RunKeeper::SetAside(const std::string& why) {
    writer_.Wait();
    const std::string aside = engine_.store().SetDocumentAside(kDocument);
    logging::Warning("the kept run cannot be used (" + why + "); " + (aside.empty() ? "dropped it" : "kept it as " + aside) +
                     " and started afresh");
    return aside;
}

bool RunKeeper::Continue(bool paused) {
    writer_.Wait();
    KeyValueStore& store = engine_.store();
    std::string text, error;
    if (!store.ReadDocument(kDocument, text, error)) {
        if (!error.empty()) logging::Warning("cannot read the kept run (" + error + "); started afresh");
        return false;
    }
    const nlohmann::json run = nlohmann::json::parse(text, nullptr, false);
    if (!run.is_object()) return SetAside("not JSON: it was cut short or damaged"), false;
    const auto field = [&](const char* name) { return run.contains(name) ? run[name] : nlohmann::json(); };
    if (field("version") != kVersion) return SetAside("not a kept run of this version"), false;
    const nlohmann::json scene = field("scene"), sceneFile = field("sceneFile"), stageTime = field("stageTime"),
                         progress = field("progress"), dump = field("dump");
    if (!(scene.is_string() || sceneFile.is_string()) || !stageTime.is_number() || !progress.is_object() ||
        !dump.is_object())
        return SetAside("a part of it is missing"), false;
    const double seconds = stageTime.get<double>();
    if (!std::isfinite(seconds) || seconds < 0) return SetAside("its stage time is not a time"), false;
    // A run kept before these were kept goes on without them.
    const nlohmann::json carry = field("physicsCarry"), draws = field("random");
    if (!carry.is_null() && !carry.is_number()) return SetAside("its physics time is not a time"), false;
    std::optional<Random::State> random;
    if (!draws.is_null()) {
        Random::State state{};
        bool good = draws.is_array() && draws.size() == state.size();
        for (size_t i = 0; good && i < state.size(); ++i) {
            const std::string word = draws[i].is_string() ? draws[i].get<std::string>() : std::string();
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), state[i]);
            good = !word.empty() && ec == std::errc() && end == word.data() + word.size();
        }
        if (!good) return SetAside("its random state is not four whole numbers"), false;
        random = state;
    }
    for (const auto& [key, value] : progress.items())
        if (!value.is_number_integer() || value.get<long long>() < INT_MIN || value.get<long long>() > INT_MAX)
            return SetAside("the value of " + key + " is not a whole number"), false;

    std::string path;
    if (scene.is_string()) {
        const std::string name = scene.get<std::string>();
        try {
            Assets::CheckName("scene", name);
        } catch (const std::exception& e) {
            return SetAside(e.what()), false;
        }
        path = ScenesFolder(engine_) + name + ".json";
    } else {
        path = sceneFile.get<std::string>();
    }
    try {
        engine_.RestoreScene(dump, path, seconds, carry.is_number() ? carry.get<double>() : 0.0);
    } catch (const std::exception& e) {
        return SetAside(e.what()), false;
    }
    // The level's start cleared its keys; the kept values are the run's.
    for (const char* key : PlayerDatabase::kKeys) {
        if (progress.contains(key))
            store.Set(key, progress[key].get<int>());
        else
            store.Delete(key);
    }
    // The first frames run now, so the pause below is the last word on the clock.
    engine_.scene()->RunFirstFrames();
    // The draws go on from where they were, past any the loading made.
    if (random) engine_.random().SetState(*random);
    if (PauseMenu* menu = engine_.scene()->FindFirst<PauseMenu>(); menu && paused) menu->Pause();
    resumedFrom_ = seconds;
    lastKept_ = engine_.time().gameTime();
    logging::Info("went on with the run kept at " + std::to_string(static_cast<long>(seconds)) + " s of its stage");
    return true;
}
