#pragma once
#include <memory>
#include <string>

#include "app/InputScript.h"
#include "app/Options.h"

class Autopilot;
class Engine;
class EventLog;
class Overrides;
class Timeline;

// What a run carries besides the game, as the options ask: scene overrides, the autopilot,
// the timeline and event logs and the input recorder. The loops call it around every frame.
class RunExtras {
public:
    // Throws OverrideError on a bad --set and std::runtime_error on a file it cannot open.
    // Overrides reach every scene the engine builds from now on.
    RunExtras(const Options& options, Engine& engine);
    ~RunExtras();

    // Throws OverrideError when a --set found nothing to change in the scenes loaded so far.
    void CheckOverridesApplied() const;
    // Before a frame of `frameTime` seconds: the script's and the bot's input; the recorder
    // notes what the frame will take.
    void BeforeFrame(InputScript& script, double frameTime);
    // After it, with its cost in microseconds of real time.
    void AfterFrame(double costMicros);
    // The run asked to end now (the stage is lost or won and --stop-on-game-over).
    bool done() const;
    // Writes the recording and closes the logs; false, with a line on stderr for each, when a
    // file could not be written whole.
    bool Finish();

private:
    const Options& options_;
    Engine& engine_;
    std::shared_ptr<Overrides> overrides_;  // shared with the engine's scene hook
    std::unique_ptr<Autopilot> bot_;
    std::unique_ptr<Timeline> timeline_;
    std::unique_ptr<EventLog> events_;
    std::unique_ptr<InputRecorder> recorder_;
    double stoppedTime_ = 0;  // frames stepped while the game's clock stood still
};
