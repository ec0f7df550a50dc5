#pragma once
#include <memory>

class Engine;
class Scene;

// How the run meets the stage ladder: the first scene that carries one plays the stage the
// command line names, and in an interactive window waits under the title screen. Later loads
// (Next, Retry) are the game's own.
class StageChoice {
public:
    // `stage` 0 leaves the choice to the store.
    StageChoice(Engine& engine, int stage, bool title);

    // Throws OverrideError when a stage was named and no scene loaded so far has a ladder.
    void CheckApplied(const Scene& scene) const;

private:
    struct State {
        int stage = 0;
        bool title = false;
        bool done = false;
    };
    std::shared_ptr<State> state_;  // shared with the engine's scene hook
};
