/*
 * Builds the helpers the options ask for and steps them around each frame. A helper not asked for
 * stays a null pointer, so each use tests it first. Before a frame the script and then the bot put
 * input into the engine, and the recorder takes the queue last, so its notes hold both. After the
 * frame the timeline gets the cost, and Finish closes the files and gathers their faults.
 */
#include "app/bot/RunExtras.h"

#include <cstdio>
#include <vector>

#include "app/Overrides.h"
#include "app/bot/Autopilot.h"
#include "app/bot/RunLog.h"
#include "app/bot/Skill.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"

RunExtras::RunExtras(const Options& options, Engine& engine) : options_(options), engine_(engine) {
    if (!options.sets.empty()) {
        overrides_ = std::make_shared<Overrides>(options.sets, engine.assets());
        // A hook set earlier is kept and runs first, so the overrides change the scene after it
        // has done its work.
        auto before = engine.onSceneLoaded;
        engine.onSceneLoaded = [before, o = overrides_](Scene& scene) {
            if (before) before(scene);
            o->Apply(scene);
        };
    }
    if (!options.bot.empty()) bot_ = std::make_unique<Autopilot>(*Skill::Named(options.bot), options.seed, options.botStopAt);
    if (!options.timelineFile.empty()) timeline_ = std::make_unique<Timeline>(options.timelineFile);
    if (!options.eventsFile.empty()) events_ = std::make_unique<EventLog>(options.eventsFile, engine);
    if (!options.recordFile.empty()) recorder_ = std::make_unique<InputRecorder>(options.recordFile);
}

RunExtras::~RunExtras() = default;

void RunExtras::CheckOverridesApplied() const {
    if (overrides_ && engine_.scene()) overrides_->CheckEachApplied(*engine_.scene());
}

void RunExtras::BeforeFrame(InputScript& script, double frameTime) {
    // Script times are game time; while the game's clock stands still (the pause screen) they
    // run on at the frame rate, as a player's finger does.
    const double scale = engine_.time().timeScale();
    // At scale 0 the frame adds nothing to the sum below, so its length goes into stoppedTime_
    // instead: 60 stopped frames of 1/60 second move script time on by 1 second. The total is not
    // reset, so after a pause script time stays ahead of game time by it.
    if (scale <= 0) stoppedTime_ += frameTime;
    const double next = engine_.time().gameTime() + frameTime * scale + stoppedTime_;
    script.Feed(engine_.input(), next);
    if (bot_) bot_->BeforeFrame(engine_);
    // Stamped as a script would be fed: due by the end of the frame that takes it.
    if (recorder_) recorder_->Take(engine_.input().queued(), next);
}

void RunExtras::AfterFrame(double costMicros) {
    if (timeline_) timeline_->AfterFrame(engine_, costMicros);
}

bool RunExtras::done() const {
    return options_.stopOnGameOver &&
           (engine_.events().Count("game_over") > 0 || engine_.events().Count("stage_won") > 0);
}

bool RunExtras::Finish() {
    std::vector<std::string> faults;
    // All files are closed before a fault is reported, so one that fails does not leave the others
    // open.
    if (timeline_) faults.push_back(timeline_->Close());
    if (events_) faults.push_back(events_->Close());
    if (recorder_) faults.push_back(recorder_->Finish());
    bool ok = true;
    for (const std::string& f : faults)
        if (!f.empty()) {
            std::fprintf(stderr, "basedefence: %s\n", logging::Cut(f).c_str());
            ok = false;
        }
    return ok;
}
