#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Events.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/audio/AudioOutput.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/services/Vibration.h"
#include "platform/storage/KeyValueStore.h"

// Size of the screen (or window) in pixels.
struct Screen {
    int width = 1080;
    int height = 1920;
};

// The services a run plugs in; tests use in-memory ones.
struct Services {
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Vibration> vibration;
    std::unique_ptr<AudioOutput> audio;
};

// The engine: clock, random generator, input, assets, services and the active scene, and the
// loop that steps them one frame at a time.
class Engine {
public:
    Engine(std::string assetRoot, Services services, uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    Assets& assets() { return assets_; }
    Screen& screen() { return screen_; }
    // What happens in play, for measuring a run.
    Events& events() { return events_; }
    KeyValueStore& store() { return *services_.store; }
    Analytics& analytics() { return *services_.analytics; }
    Vibration& vibration() { return *services_.vibration; }
    AudioOutput& audio() { return *services_.audio; }

    Scene* scene() { return scene_.get(); }

    // Scenes by name from assets/scenes, in build order (index 0 is the first).
    void SetBuildList(std::vector<std::string> names) { buildList_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Replaces the active scene now. Throws AssetError on a bad name or file; the old scene
    // stays in that case.
    Scene& LoadScene(const std::string& name);
    Scene& LoadSceneFile(const std::string& path);
    // Builds a scene from a dump of one (scenefile::Dump) to go on where it was: the scene says
    // it is restored, game time is the dump's, `sceneTime` seconds have passed in it, the next
    // physics step comes `physicsCarry` seconds early as it would have (physicsCarry()), and a
    // reload (a retry) loads `sceneFile`, the scene it was first loaded from. Throws as
    // LoadSceneFile does; the active scene stays then.
    Scene& RestoreScene(const nlohmann::json& dump, const std::string& sceneFile, double sceneTime,
                        double physicsCarry = 0);
    // Game time gone by since the last physics step, less than one step.
    double physicsCarry() const { return physicsAccumulator_; }
    // The file the active scene was loaded from (what a reload loads); empty for a built one.
    const std::string& activeSceneFile() const { return activeSceneFile_; }
    // Seconds of game time since the active scene was loaded (carried over by RestoreScene).
    double sceneTime() const { return time_.gameTime() - sceneStart_; }
    // An empty scene (tests and tools build theirs by hand).
    Scene& NewScene(const std::string& name = "Untitled");
    // Loads in the background of the loop: the new scene replaces the active one at the end of
    // the frame.
    void LoadSceneAsync(int buildIndex);
    void ReloadActiveScene();
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // Makes the switch LoadSceneAsync or ReloadActiveScene asked for, now; Frame does it at its
    // end and reports a failure. Throws as LoadSceneFile does; the active scene stays then.
    void LoadPendingScene();

    // One frame of `dt` real seconds: input, physics steps, frame steps, routines, tweens, late
    // frame, destruction, store commit, pending scene switch.
    void Frame(float dt);
    // Optional immediate-mode pass (the window calls it while drawing).
    void Gui(GuiPass& gui);
    // The application lost the focus or got it back; `background`: it went out of sight (a
    // hidden tab, a call, a phone's home screen), and the game stays paused until the player
    // resumes it, where a lost focus alone ends with its return.
    void Pause(bool paused, bool background = false);
    bool pausedInBackground() const { return pausedInBackground_; }
    void Quit();

    // Called after a scene is built and before its creation steps (the window hooks renderers).
    std::function<void(Scene&)> onSceneLoaded;

    // Exceptions that left a hook or a timed routine since the engine started: each was logged
    // and the game went on (a headless run ends with exit code 1 when there were any).
    int64_t hookFailures() const { return hookFailures_; }
    void NoteHookFailure() { ++hookFailures_; }

private:
    Scene& Replace(std::unique_ptr<Scene> next);

    Time time_;
    Events events_{time_};
    Random random_;
    Input input_;
    Assets assets_;
    Screen screen_;
    Services services_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::string> buildList_;
    std::string pendingScene_;
    std::string activeSceneFile_;
    double physicsAccumulator_ = 0;
    double sceneStart_ = 0;
    bool pausedInBackground_ = false;
    int64_t hookFailures_ = 0;
};
