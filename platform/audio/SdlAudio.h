#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"

// A sound ready to mix: mono float samples at the mixer's rate.
struct SoundClip {
    std::vector<float> samples;
};

// Mixes a few voices of short clips into a mono float stream; the device callback pulls from
// it. Kept apart from SDL so it can be tested without a sound card.
class SoundMixer {
public:
    static constexpr int kVoices = 8;
    explicit SoundMixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}
    int sampleRate() const { return sampleRate_; }
    // Starts a clip; when every voice is busy the oldest one is replaced.
    void Start(std::shared_ptr<const SoundClip> clip, float volume);
    // Writes `frames` samples (silence where no voice plays), clipped to -1..1.
    void Mix(float* out, int frames);
    int activeVoices() const;

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        size_t cursor = 0;
        float volume = 1;
        uint64_t started = 0;
    };
    int sampleRate_;
    Voice voices_[kVoices];
    uint64_t starts_ = 0;
};

// Short feedback sounds made at start-up: "chop", "pickup", "coin", "cash", "fail".
std::map<std::string, std::shared_ptr<const SoundClip>> SynthesizeFeedbackSounds(int sampleRate);

// Sound through the SDL audio device: built-in synthesised sounds, or WAV files from
// assets/sounds/NAME.wav read on first use. Without a device it stays silent.
class SdlAudio final : public AudioOutput {
public:
    explicit SdlAudio(std::string assetRoot);
    ~SdlAudio() override;
    void Play(const std::string& sound, float volume = 1.0f) override;
    void SetMuted(bool muted) override;
    bool muted() const override { return muted_; }
    bool hasDevice() const { return device_ != 0; }
    int sampleRate() const { return mixer_.sampleRate(); }
    // The clip a name plays, read on first use; null (reported once) when absent or unreadable.
    std::shared_ptr<const SoundClip> Find(const std::string& sound);

private:
    static void Callback(void* self, uint8_t* stream, int length);

    std::string assetRoot_;
    uint32_t device_ = 0;
    int channels_ = 1;
    bool muted_ = false;
    std::vector<float> scratch_;  // the device thread's mono mix
    std::mutex mutex_;  // the mixer is shared with the device thread
    SoundMixer mixer_;
    std::map<std::string, std::shared_ptr<const SoundClip>> clips_;
    std::map<std::string, bool> missing_;  // names already reported as absent
};
