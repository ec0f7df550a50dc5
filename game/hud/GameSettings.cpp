/*
 * Holds the player's settings and keeps the store, the engine and the panel's labels in step with
 * them. OnCreate loads the values and applies them; a button goes through Invoke to Change, which
 * saves, applies and redraws the labels. OnFrame catches what was changed elsewhere, the sound's
 * mute and the frame-rate counter. Apply does not act on pausing at focus loss, less motion or
 * full resolution: those are stored and shown here, and can be read through values().
 */
#include "game/hud/GameSettings.h"

#include <algorithm>

#include "game/flow/FPSCounter.h"
#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"
#include "platform/render/DirectionalLight.h"
#include "platform/services/Vibration.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {
// These names are what a player's stored choices are found under: rename one and the old choice is
// no longer read, so the default comes back.
constexpr const char* kVolume = "settings_volume";
constexpr const char* kMute = "settings_mute";
constexpr const char* kVibration = "settings_vibration";
constexpr const char* kFrameRate = "settings_show_frame_rate";
constexpr const char* kFocus = "settings_pause_on_focus_loss";
constexpr const char* kShadows = "settings_shadows";
constexpr const char* kReduceMotion = "settings_reduce_motion";
constexpr const char* kFullResolution = "settings_full_resolution";
constexpr int kVolumeStep = 10;

// A flag is 0 or 1; anything else stored under it is warned about and the default is used.
bool Flag(KeyValueStore& store, const char* key, bool fallback) { return store.Read(key, 0, 1, fallback ? 1 : 0) != 0; }

// A label the panel does not have is skipped.
void SetOnOff(Text* t, bool on) {
    if (!t) return;
    t->text = on ? "ON" : "OFF";
    t->color = on ? Color{0.55f, 1, 0.45f, 1} : Color{0.68f, 0.7f, 0.8f, 1};
}
}  // namespace

// The fresh Values supplies the fallbacks, so a default is changed in the struct and nowhere else.
GameSettings::Values GameSettings::Load(KeyValueStore& store) {
    Values v;
    v.volume = store.Read(kVolume, 0, 100, v.volume);
    v.mute = Flag(store, kMute, v.mute);
    v.vibration = Flag(store, kVibration, v.vibration);
    v.showFrameRate = Flag(store, kFrameRate, v.showFrameRate);
    v.pauseOnFocusLoss = Flag(store, kFocus, v.pauseOnFocusLoss);
    v.shadows = Flag(store, kShadows, v.shadows);
    v.reduceMotion = Flag(store, kReduceMotion, v.reduceMotion);
    v.fullResolution = Flag(store, kFullResolution, v.fullResolution);
    return v;
}

// Load and Save have to cover the same keys, or a setting is lost at the next start.
void GameSettings::Save(KeyValueStore& store, const Values& v) {
    store.Set(kVolume, v.volume);
    store.Set(kMute, v.mute);
    store.Set(kVibration, v.vibration);
    store.Set(kFrameRate, v.showFrameRate);
    store.Set(kFocus, v.pauseOnFocusLoss);
    store.Set(kShadows, v.shadows);
    store.Set(kReduceMotion, v.reduceMotion);
    store.Set(kFullResolution, v.fullResolution);
}

void GameSettings::Fields(FieldVisitor& f) {
    // The values themselves are not listed: the store holds them and OnCreate reads them again.
    BD_FIELDS(f, volumeText, volumeBar, muteText, vibrationText, frameRateText, focusText, shadowsText, frameRate,
              reduceMotionText, fullResolutionText);
}

void GameSettings::OnCreate() {
    // A second copy removes itself before it touches the store or the sound, so the first one
    // stays in charge.
    if (Instance && Instance.get() != this) {
        Destroy(object());
        return;
    }
    Instance = this;
    _values = Load(engine().store());
    Apply(true);
}

// _values is set first because Apply and Refresh read it rather than taking an argument.
void GameSettings::Change(const Values& v) {
    _values = v;
    Save(engine().store(), _values);
    Apply(false);
}

// With fromStore, at the start, a stored "off" for mute or the counter is not enforced; after a
// change by the player both are set either way.
void GameSettings::Apply(bool fromStore) {
    AudioOutput& audio = engine().audio();
    std::vector<FPSCounter*> counters = scene().FindAll<FPSCounter>(true);
    // A mute or a counter asked for on the command line holds for the run without being stored:
    // the stored settings only add to it.
    audio.SetVolume(static_cast<float>(_values.volume) / 100.0f);
    // Sound muted from the command line with mute stored as off stays muted here, and the stored
    // setting stays off.
    if (!fromStore || _values.mute) audio.SetMuted(_values.mute);
    // Read back after the call above, so that OnFrame does not take our own change for the M key.
    _seenMuted = audio.muted();
    engine().vibration().SetEnabled(_values.vibration);
    for (DirectionalLight* light : scene().FindAll<DirectionalLight>(true)) light->shadows = _values.shadows;

    // An existing counter is reused rather than doubled. The list was gathered before this, so the
    // loop below does not touch a new one.
    if (counters.empty() && _values.showFrameRate && frameRate) Instantiate(*frameRate);
    if (!fromStore || _values.showFrameRate)
        for (FPSCounter* c : counters) c->object().SetActive(_values.showFrameRate);
    Refresh();
}

// A counter that is switched off, or sits under a parent that is, does not count as shown.
bool GameSettings::CounterShown() {
    for (const FPSCounter* c : scene().FindAll<FPSCounter>(true))
        if (c->object().activeInHierarchy()) return true;
    return false;
}

void GameSettings::OnFrame() {
    // Refresh also updates _counterShown, so the labels are redrawn once per change and not on
    // every frame.
    if (CounterShown() != _counterShown) Refresh();
    // The M key mutes the sound directly: the setting follows it.
    if (engine().audio().muted() != _seenMuted) {
        // Going through Change stores the new mute as well, and Apply then updates _seenMuted,
        // which ends the difference.
        Values v = _values;
        v.mute = engine().audio().muted();
        Change(v);
    }
}

void GameSettings::Refresh() {
    if (Text* t = volumeText.get()) t->text = std::to_string(_values.volume) + "%";
    if (Image* bar = volumeBar.get()) bar->fillAmount = static_cast<float>(_values.volume) / 100.0f;
    SetOnOff(muteText.get(), _values.mute);
    SetOnOff(vibrationText.get(), _values.vibration);
    // The label tells what is on the screen, not the stored wish, so a counter from the command
    // line reads ON.
    _counterShown = CounterShown();
    SetOnOff(frameRateText.get(), _counterShown);
    SetOnOff(focusText.get(), _values.pauseOnFocusLoss);
    SetOnOff(shadowsText.get(), _values.shadows);
    SetOnOff(reduceMotionText.get(), _values.reduceMotion);
    SetOnOff(fullResolutionText.get(), _values.fullResolution);
}

bool GameSettings::Invoke(const std::string& action, const std::string&) {
    // The buttons edit a copy, so an unknown action returns false with nothing stored or applied.
    // The frame-rate button flips what is shown, so its first press turns off a counter that came
    // from the command line.
    Values v = _values;
    // The limits match the range Load accepts: 95 goes up to 100, not 105, and 5 goes down to 0.
    if (action == "VolumeUp") v.volume = std::min(100, v.volume + kVolumeStep);
    else if (action == "VolumeDown") v.volume = std::max(0, v.volume - kVolumeStep);
    else if (action == "ToggleMute") v.mute = !v.mute;
    else if (action == "ToggleVibration") v.vibration = !v.vibration;
    else if (action == "ToggleFrameRate") v.showFrameRate = !CounterShown();
    else if (action == "TogglePauseOnFocusLoss") v.pauseOnFocusLoss = !v.pauseOnFocusLoss;
    else if (action == "ToggleShadows") v.shadows = !v.shadows;
    else if (action == "ToggleReduceMotion") v.reduceMotion = !v.reduceMotion;
    else if (action == "ToggleFullResolution") v.fullResolution = !v.fullResolution;
    else return false;
    Change(v);
    return true;
}
