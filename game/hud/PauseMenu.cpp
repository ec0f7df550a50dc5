/*
 * Two flags, paused and settings, decide which of the overlay, the settings panel and the pause
 * button are active, and a change to either is followed by Show. Pausing also stops the engine's
 * clock and resuming restores it. Requests come from Escape, from named button actions and from
 * focus changes.
 */
#include "game/hud/PauseMenu.h"

#include "game/flow/GameManager.h"
#include "game/flow/UIManager.h"
#include "game/hud/GameSettings.h"
#include "game/stages/StageDirector.h"
#include "platform/core/Engine.h"

void PauseMenu::Fields(FieldVisitor& f) { BD_FIELDS(f, overlay, settingsPanel, pauseButton, _paused, _settings); }

void PauseMenu::OnCreate() {
    _paused = _settings = false;
    Show();
}

bool PauseMenu::Held() const {
    if (GameManager::Instance && GameManager::Instance->IsGameEndedForever) return true;
    const StageDirector* d = StageDirector::Instance.get();
    return d && (d->titleShowing() || d->stageWon());
}

void PauseMenu::ShowSettings(bool show) {
    _settings = show;
    Show();
}

void PauseMenu::Pause() {
    // Cleared before the early returns, so pausing again during a focus pause makes it the
    // player's own, and returning focus no longer ends it.
    _byFocus = false;
    if (_paused) return;
    // The end of the game, and the title, have their own screens.
    if (Held()) return;
    _paused = true;
    _settings = false;
    // Saved before the clock is set to 0; the return on _paused above keeps a second call from
    // saving that 0.
    _timeScale = time().timeScale();
    engine().time().SetTimeScale(0);
    Show();
}

void PauseMenu::Resume() {
    _byFocus = false;
    if (!_paused) return;
    _paused = _settings = false;
    // A saved scale of 0.5 comes back as 0.5, but a saved 0 becomes 1, or the game would stay
    // frozen.
    engine().time().SetTimeScale(_timeScale > 0 ? _timeScale : 1);
    Show();
}

void PauseMenu::Show() {
    if (SceneObject* o = overlay.get()) o->SetActive(_paused && !_settings);
    if (SceneObject* s = settingsPanel.get()) s->SetActive(_settings);
    if (SceneObject* b = pauseButton.get()) b->SetActive(!_paused && !_settings && !Held());
}

void PauseMenu::OnFrame() {
    if (engine().input().keyDown("escape")) {
        // Escape closes one layer at a time, so settings opened over a pause take two presses to
        // get back to the game.
        if (_settings) {
            _settings = false;
            Show();
        } else if (_paused) {
            Resume();
        } else {
            Pause();
        }
    }
    // Held can change without a call to this class, as when the title closes, so the button is
    // checked each frame.
    const bool wanted = !_paused && !_settings && !Held();
    if (SceneObject* b = pauseButton.get(); b && b->activeSelf() != wanted) Show();
}

void PauseMenu::OnApplicationPause(bool paused) {
    const GameSettings* settings = GameSettings::Instance.get();
    if (paused && !_paused && (!settings || settings->values().pauseOnFocusLoss)) {
        // Pause clears _byFocus and may refuse while the game is held, so the flag is set
        // afterwards and from the resulting _paused.
        Pause();
        // Out of sight (a hidden tab, a call) the player resumes; a lost focus comes back alone.
        _byFocus = _paused && !engine().pausedInBackground();
    } else if (!paused && _byFocus) {
        // Back in focus, the game goes on as it was left; a pause the player chose stays.
        Resume();
    }
}

bool PauseMenu::Invoke(const std::string& action, const std::string&) {
    if (action == "Pause") Pause();
    else if (action == "Resume") Resume();
    else if (action == "Retry") {
        // Resuming first restores the clock before the retry begins.
        Resume();
        if (UIManager::Instance) UIManager::Instance->Retry();
    } else if (action == "OpenSettings") {
        _settings = true;
        Show();
    } else if (action == "CloseSettings") {
        _settings = false;
        Show();
    } else {
        return false;
    }
    return true;
}
