/*
 * Chains a hook onto scene loading that hands the named stage and the title flag to the first
 * scene holding a StageDirector, then steps aside; the hook and CheckApplied share one State,
 * which tells whether a ladder was met.
 */
#include "app/StageChoice.h"

#include <string>

#include "app/Overrides.h"
#include "game/stages/StageDirector.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

StageChoice::StageChoice(Engine& engine, int stage, bool title) : state_(std::make_shared<State>()) {
    state_->stage = stage;
    state_->title = title;
    auto before = engine.onSceneLoaded;
    // The hook owns a share of the state, so it stays valid even if this object goes first.
    engine.onSceneLoaded = [before, s = state_](Scene& scene) {
        if (before) before(scene);
        if (s->done) return;
        for (StageDirector* ladder : scene.FindAll<StageDirector>(true)) {
            s->done = true;
            if (s->stage > ladder->stageCount())
                throw OverrideError("--stage " + std::to_string(s->stage) + ": scene " + scene.name() + " has stages 1 to " +
                                    std::to_string(ladder->stageCount()));
            if (s->stage > 0) ladder->StartWith(s->stage);
            if (s->title) ladder->showTitle = true;
        }
    };
}

void StageChoice::CheckApplied(const Scene& scene) const {
    if (state_->stage > 0 && !state_->done)
        throw OverrideError("--stage " + std::to_string(state_->stage) + ": scene " + scene.name() + " has no stages");
}
