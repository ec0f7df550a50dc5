#pragma once
#include "platform/core/Object.h"

// Stops the game under an overlay with Resume, Retry and Settings: from the pause button, the
// Esc key, the window losing focus or the game going out of sight (when the settings say so;
// focus back goes on, a game back in sight waits for Resume). The game's clock stands still
// while it shows. Not while a screen of its own holds the game (the title, a won stage); the
// settings open over the title too.
class PauseMenu final : public Component {
public:
    Ref<SceneObject> overlay;
    Ref<SceneObject> settingsPanel;
    Ref<SceneObject> pauseButton;

    bool paused() const { return _paused; }
    void Pause();
    void Resume();
    bool settingsShown() const { return _settings; }
    void ShowSettings(bool show);

    // Buttons: "Pause", "Resume", "Retry", "OpenSettings", "CloseSettings".
    bool Invoke(const std::string& action, const std::string& argument) override;
    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void OnApplicationPause(bool paused) override;
    void Show();
    // The game is over, won, or waiting at its title: nothing to pause.
    bool Held() const;

    bool _paused = false;
    bool _settings = false;
    bool _byFocus = false;  // the pause came with the loss of focus, not from the player
    float _timeScale = 1;
};
