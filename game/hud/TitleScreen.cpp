/*
 * Shows the title panel while the stage director is at its title, and turns button events into a
 * picked stage, a start or a pending request to continue. OnFrame compares the director's state
 * with that of the last frame, and the tiles are rewritten when the title appears or a pick is
 * accepted. A press on Continue only sets a flag, which stays until TakeContinue collects it or
 * the offer is withdrawn.
 */
#include "game/hud/TitleScreen.h"

#include "game/common/EventArguments.h"
#include "game/common/Instance.h"
#include "game/hud/GameOverSummary.h"
#include "game/hud/PauseMenu.h"
#include "game/stages/StageDirector.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

void TitleScreen::Fields(FieldVisitor& f) {
    BD_FIELDS(f, panel, reachedText, pickedText, tiles, tileTimes, tileStars, tileLocks, continueButton, menu, tileOn,
              tilePicked, tileLocked, starOn, starOff, _picked);
}

void TitleScreen::OnCreate() { ClaimInstance(Instance, *this); }

void TitleScreen::OfferContinue(bool offered) {
    _continueOffered = offered;
    // Withdrawing the offer also drops a press not yet taken, so TakeContinue cannot report one
    // for a level that is no longer offered.
    if (!offered) _continueAsked = false;
    if (SceneObject* b = continueButton.get()) b->SetActive(offered);
}

bool TitleScreen::TakeContinue() {
    const bool asked = _continueAsked;
    _continueAsked = false;
    return asked;
}

void TitleScreen::OnFrame() {
    const StageDirector* d = StageDirector::Instance.get();
    const bool title = d && d->titleShowing();
    const bool settings = menu && menu->settingsShown();
    // Open settings hide the panel, but _shown follows the title alone, so closing them does not
    // count as a new title.
    if (SceneObject* p = panel.get()) p->SetActive(title && !settings);
    if (title && !_shown) {
        // A pick made earlier is kept when the title comes back.
        if (_picked <= 0) _picked = d->stage();
        Refresh();
    }
    _shown = title;
}

void TitleScreen::Refresh() {
    const StageDirector* d = StageDirector::Instance.get();
    if (!d) return;
    const int reached = d->reached();
    if (Text* t = reachedText.get())
        t->text = "Stage " + std::to_string(reached) + " of " + std::to_string(d->stageCount()) + " reached";
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int stage = static_cast<int>(i) + 1;
        // With 10 stages and 3 reached, tile 4 exists but is locked, and an 11th tile is hidden.
        const bool exists = stage <= d->stageCount(), open = exists && stage <= reached;
        if (Image* tile = tiles[i].get()) {
            tile->object().SetActive(exists);
            tile->color = !open ? tileLocked : stage == _picked ? tilePicked : tileOn;
        }
        if (i < tileLocks.size() && tileLocks[i]) tileLocks[i]->SetActive(!open);
        const int best = exists ? d->bestTime(stage) : 0;
        if (i < tileTimes.size() && tileTimes[i]) tileTimes[i]->text = best > 0 ? GameOverSummary::Clock(best) : "";
        const int stars = exists ? d->bestStars(stage) : 0;
        // Stars lie in one flat list: the second star (k = 1) of stage 3 (i = 2) is at 2 * 3 + 1 =
        // 7.
        for (size_t k = 0; k < 3; ++k)
            if (const size_t at = i * 3 + k; at < tileStars.size() && tileStars[at]) {
                tileStars[at]->object().SetActive(open);
                tileStars[at]->color = static_cast<int>(k) < stars ? starOn : starOff;
            }
    }
    if (Text* t = pickedText.get()) {
        const Stage* s = _picked >= 1 && _picked <= d->stageCount() ? &d->stages[static_cast<size_t>(_picked - 1)] : nullptr;
        t->text = s ? "Stage " + std::to_string(_picked) + ": " + s->name + " - " + std::to_string(s->waves) + " waves" : "";
    }
}

bool TitleScreen::Invoke(const std::string& action, const std::string& argument) {
    StageDirector* d = StageDirector::Instance.get();
    if (action == "Pick") {
        int stage = 0;
        // A malformed number is warned about, while a stage not reached is ignored; both still
        // count as handled.
        if (!EventArguments(argument).Whole(0, stage)) {
            WarnBadArgument(object().path(), action, argument, "a stage number");
        } else if (d && stage >= 1 && stage <= d->reached()) {
            _picked = stage;
            Refresh();
        }
    } else if (action == "Continue") {
        _continueAsked = _continueOffered && d && d->titleShowing();
    } else if (action == "Play") {
        if (d) d->Play(_picked > 0 ? _picked : d->stage());
    } else if (action == "Settings") {
        if (PauseMenu* m = menu.get()) m->ShowSettings(true);
    } else {
        return false;
    }
    return true;
}
