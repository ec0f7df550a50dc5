#pragma once
#include <optional>
#include <string>

class Engine;

// The level in progress, kept in the store's document "run.json" so that a closed window, a
// reload or a tab the phone dropped goes on where it was:
//   {"version": 1, "scene": NAME or "sceneFile": PATH, "stageTime": S, "physicsCarry": S,
//    "random": [four words], "progress": {key: value}, "dump": {...}}
// The dump is the state dump's (it loads back as a scene), progress holds the level's store
// keys, stageTime the seconds played in the level, physicsCarry the time since the last physics
// step and random where the run's draws were (both optional: a run kept without them loads).
class RunKeeper {
public:
    explicit RunKeeper(Engine& engine) : engine_(engine) {}

    // A level is in play (past its title) and its stage is not over: worth keeping.
    bool InProgress() const;
    // Keeps the run now; once the stage is lost or won, forgets the kept one (nothing is left
    // to go on with). A failed write logs one warning, and one more line when writing works again.
    void Keep();
    // After a frame: keeps the run once `period` seconds of game time have passed since the last.
    void KeepEvery(double period);
    // A run is kept (what a title screen's Continue offers).
    bool HasKept() const;
    // Goes on with the kept run: the level as it was, its store values back, under the pause
    // screen when `paused` (a player's window; a headless run plays on at once). False when none
    // is kept, or when it cannot be read or loaded: then it is set aside with one line and the
    // scene in play stays.
    bool Continue(bool paused);
    // The stage time the run went on from, when it was continued.
    std::optional<double> resumedFrom() const { return resumedFrom_; }

    static constexpr const char* kDocument = "run.json";

private:
    std::string SetAside(const std::string& why);

    Engine& engine_;
    double lastKept_ = -1;
    bool failing_ = false;
    std::string text_;  // the last document written, whose room the next one reuses
    std::optional<double> resumedFrom_;
};

// Seconds played in the stage in progress.
double StageTime(Engine& engine);
