#pragma once
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Object.h"

class Image;
class KeyValueStore;
class Text;

// The player's settings: sound volume, mute, vibration, the frame-rate counter, pausing when
// the window loses focus, shadows, less motion (no shake of the view when hit) and the browser's
// full resolution. They live in the store under keys of their own, which
// the start of a level leaves alone, and take effect at once.
class GameSettings final : public Component {
public:
    static inline Ref<GameSettings> Instance;

    struct Values {
        int volume = 100;  // percent
        bool mute = false;
        bool vibration = true;
        bool showFrameRate = false;
        bool pauseOnFocusLoss = true;
        bool shadows = true;
        bool reduceMotion = false;
        // The browser draws the scene at the display's every pixel, however slow the frames.
        bool fullResolution = false;
        bool operator==(const Values&) const = default;
    };
    static Values Load(KeyValueStore& store);
    static void Save(KeyValueStore& store, const Values& v);

    // The settings panel's labels.
    Ref<Text> volumeText;
    Ref<Image> volumeBar;
    Ref<Text> muteText;
    Ref<Text> vibrationText;
    Ref<Text> frameRateText;
    Ref<Text> focusText;
    Ref<Text> shadowsText;
    Ref<Text> reduceMotionText;
    Ref<Text> fullResolutionText;
    AssetRef<Template> frameRate;  // made when the counter is first asked for and none exists

    const Values& values() const { return _values; }
    // Stores new settings and applies them now.
    void Change(const Values& v);

    // Panel buttons: "VolumeUp", "VolumeDown", "ToggleMute", "ToggleVibration",
    // "ToggleFrameRate", "TogglePauseOnFocusLoss", "ToggleShadows", "ToggleReduceMotion",
    // "ToggleFullResolution".
    bool Invoke(const std::string& action, const std::string& argument) override;
    void Fields(FieldVisitor& f) override;

private:
    void OnCreate() override;
    void OnFrame() override;
    void Apply(bool fromStore);
    void Refresh();

    // A frame-rate counter shows (the command line may have turned one on without the settings).
    bool CounterShown();

    Values _values;
    bool _counterShown = false;  // as the panel last showed it
    bool _seenMuted = false;  // the sound's mute as last seen (the M key changes it behind our back)
};
