/*
 * Runs the game around one active scene: Frame advances the clock, steps the scene, commits the
 * store and last carries out a switch that was asked for through pendingScene_. Loading and
 * restoring build the next scene in full before handing it to Replace, so a build that throws
 * leaves the running scene in place. Replace is the one point where scenes change hands, and it
 * also restarts the per-scene timing and input.
 */
#include "platform/core/Engine.h"

#include <cmath>

#include "platform/audio/AudioOutput.h"
#include "platform/base/Log.h"
#include "platform/base/Profiler.h"
#include "platform/core/SceneFile.h"
#include "platform/services/Analytics.h"
#include "platform/services/Vibration.h"
#include "platform/storage/KeyValueStore.h"

Engine::Engine(std::string assetRoot, Services services, uint64_t seed)
    : random_(seed), assets_(std::move(assetRoot)), services_(std::move(services)) {
    // A service left null gets a default here, because the accessors and the commits below
    // dereference services without a check.
    if (!services_.store) services_.store = std::make_unique<MemoryStore>();
    if (!services_.analytics) services_.analytics = std::make_unique<NullAnalytics>();
    if (!services_.vibration) services_.vibration = std::make_unique<CountingVibration>();
    if (!services_.audio) services_.audio = std::make_unique<SilentAudio>();

    // Templates are checked in full when loaded, so a bad one fails at its first use with a
    // clear message instead of half-building a copy later.
    assets_.RegisterKind(Template::kAssetKind, "templates", ".json",
                         [this](Assets&, const std::string& name, const std::string& path) {
                             auto t = std::make_shared<Template>();
                             t->name = name;
                             t->file = path;
                             t->document = scenefile::ParseFile(path);
                             size_t roots = 0;
                             // MakeBlueprint reports the number of root objects through `roots`; 0
                             // or 2 throws below, so the library never receives that template.
                             t->SetBlueprint(scenefile::MakeBlueprint(*this, t->document, path, &roots));
                             if (roots != 1)
                                 throw AssetError(path + ": a template holds exactly one root object, found " +
                                                  std::to_string(roots));
                             return t;
                         });
}

Engine::~Engine() {
    // Destroyed here instead of with the members, which go after this body, so that anything
    // written to the store during teardown is still committed.
    scene_.reset();
    if (services_.store) services_.store->Commit();
}

Scene& Engine::NewScene(const std::string& name) {
    return Replace(std::make_unique<Scene>(*this, name));
}

Scene& Engine::LoadScene(const std::string& name) {
    Assets::CheckName("scene", name);
    return LoadSceneFile(assets_.root() + "/scenes/" + name + ".json");
}

Scene& Engine::LoadSceneFile(const std::string& path) {
    std::string name = path;
    // "assets/scenes/Farm.json" gives "Farm"; a path without a slash or ".json" keeps that part as
    // it is.
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.rfind(".json"); dot != std::string::npos) name = name.substr(0, dot);
    auto next = std::make_unique<Scene>(*this, name);
    scenefile::BuildFile(*next, path);  // throws: the active scene stays
    // Set only once the build has succeeded, so after a failed load a reload still means the
    // running scene's file.
    activeSceneFile_ = path;
    Scene& s = Replace(std::move(next));
    return s;
}

Scene& Engine::RestoreScene(const nlohmann::json& dump, const std::string& sceneFile, double sceneTime,
                            double physicsCarry) {
    std::string name = sceneFile;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
    if (auto dot = name.rfind(".json"); dot != std::string::npos) name = name.substr(0, dot);
    auto next = std::make_unique<Scene>(*this, name);
    // Marked before the build, so code that runs during it or in Begin already finds the scene
    // restored.
    next->restored_ = true;
    scenefile::Build(*next, dump, sceneFile + " (as it was kept)");  // throws: the active scene stays
    const auto time = dump.find("time");
    const double kept = time != dump.end() && time->is_number() ? time->get<double>() : 0.0;
    activeSceneFile_ = sceneFile;
    // The clock first, so the creation steps see the time the scene had.
    time_.gameTime_ = std::isfinite(kept) && kept > 0 ? kept : 0.0;
    // The routines' waits, which the creation steps start, count from that time too.
    next->routines().SetClock(time_.gameTime_, time_.frameCount_);
    Scene& s = Replace(std::move(next));
    // Must follow Replace, which sets the scene start to now and the accumulator to 0. With game
    // time 120 and sceneTime 45 the start becomes 75, so sceneTime() reads 45 again.
    sceneStart_ = time_.gameTime_ - (std::isfinite(sceneTime) && sceneTime > 0 ? sceneTime : 0.0);
    // A carry of a whole step or more is dropped and 0 stays. Slightly negative values pass, since
    // the tolerance in Frame can leave one.
    if (std::isfinite(physicsCarry) && std::abs(physicsCarry) < time_.physicsStep_) physicsAccumulator_ = physicsCarry;
    return s;
}

Scene& Engine::Replace(std::unique_ptr<Scene> next) {
    if (scene_) {
        services_.store->Commit();
        // Kept objects have to leave the old scene before the reset below destroys it.
        scene_->MoveKeptInto(*next);
    }
    // An explicit reset makes scene() null while the old scene is torn down; assigning directly
    // would already show the new one.
    scene_.reset();
    scene_ = std::move(next);
    physicsAccumulator_ = 0;
    sceneStart_ = time_.gameTime_;
    input_.Reset();
    if (onSceneLoaded) onSceneLoaded(*scene_);
    scene_->Begin();
    return *scene_;
}

void Engine::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        logging::Error("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // A later request overwrites an earlier one, so a frame ends with at most one switch.
    pendingScene_ = assets_.root() + "/scenes/" + buildList_[static_cast<size_t>(buildIndex)] + ".json";
}

void Engine::ReloadActiveScene() {
    if (!activeSceneFile_.empty()) pendingScene_ = activeSceneFile_;
}

void Engine::Frame(float dt) {
    if (!scene_) NewScene();
    time_.unscaledFrameTime_ = dt;
    time_.frameTime_ = dt * time_.timeScale_;
    time_.gameTime_ += time_.frameTime_;
    ++time_.frameCount_;
    // Held for the whole frame, as a switch requested through pendingScene_ waits until the last
    // step is done.
    Scene& scene = *scene_;
    // A wait started anywhere in this frame, a physics contact included, counts from its time.
    scene.routines().SetClock(time_.gameTime_, time_.frameCount_);

    {
        profiler::Scope part("input");
        input_.BeginFrame();
    }
    scene.BeginFrame();
    scene.RunFirstFrames();

    physicsAccumulator_ += time_.frameTime_;
    const double step = time_.physicsStep_;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The 1e-9 lets a
    // sum that rounding left just short of a step still count.
    while (physicsAccumulator_ + 1e-9 >= step) {
        physicsAccumulator_ -= step;
        time_.inPhysicsStep_ = true;
        scene.PhysicsStep(time_.physicsStep_);
        time_.inPhysicsStep_ = false;
    }

    scene.FrameStep(time_.frameTime_);
    scene.LateFrame();
    scene.EndOfStep();
    {
        profiler::Scope part("store");
        services_.store->Commit();
    }
    if (!pendingScene_.empty()) {
        profiler::Scope part("scene load");
        try {
            LoadPendingScene();
        } catch (const std::exception& e) {
            logging::Error(std::string("scene load failed: ") + e.what());
        }
    }
}

void Engine::LoadPendingScene() {
    if (pendingScene_.empty()) return;
    const std::string path = pendingScene_;
    // Cleared before loading, so a broken file is not tried again each frame and a request made
    // while the new scene begins is kept for later.
    pendingScene_.clear();
    LoadSceneFile(path);
}

void Engine::Gui(GuiPass& gui) {
    if (scene_) scene_->GuiPassAll(gui);
}

void Engine::Pause(bool paused, bool background) {
    // Resuming clears the flag whatever `background` says.
    pausedInBackground_ = paused && background;
    if (scene_) scene_->ApplicationPause(paused);
    services_.store->Commit();
}

void Engine::Quit() {
    if (scene_) scene_->ApplicationQuit();
    services_.store->Commit();
}
