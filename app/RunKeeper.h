#pragma once
#include <optional>
#include <string>

#include "app/DocumentWriter.h"
#include "platform/core/SceneFile.h"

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
    explicit RunKeeper(Engine& engine);

    // A level is in play (past its title) and its stage is not over: worth keeping.
    bool InProgress() const;
    // Keeps the run now, written when this returns; once the stage is lost or won, forgets the
    // kept one (nothing is left to go on with). A failed write logs one warning, and one more
    // line when writing works again.
    void Keep();
    // After a frame: keeps the run once `period` seconds of game time have passed since the last,
    // the file written while play goes on.
    void KeepEvery(double period);
    // A run is kept (what a title screen's Continue offers).
    bool HasKept();
    // Goes on with the kept run: the level as it was, its store values back, under the pause
    // screen when `paused` (a player's window; a headless run plays on at once). False when none
    // is kept, or when it cannot be read or loaded: then it is set aside with one line and the
    // scene in play stays.
    bool Continue(bool paused);
    // The stage time the run went on from, when it was continued.
    std::optional<double> resumedFrom() const { return resumedFrom_; }

    static constexpr const char* kDocument = "run.json";

private:
    // The document of the run into text_; false when there is none to keep.
    bool Make();
    void Report(const std::string& error);  // of a write: empty when it went well
    std::string SetAside(const std::string& why);

    Engine& engine_;
    double lastKept_ = -1;
    bool failing_ = false;
    std::string text_;             // the last document written, whose room the next one reuses
    scenefile::DumpCache dumped_;  // what stood still since then is not formatted again
    std::optional<double> resumedFrom_;
    DocumentWriter writer_;  // last: it finishes its write before the rest goes
};

// Seconds played in the stage in progress.
double StageTime(Engine& engine);
