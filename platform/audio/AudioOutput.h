#pragma once
#include <algorithm>
#include <string>

// Plays short sounds by asset name; headless runs use the silent one.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const std::string& sound, float volume = 1.0f) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool muted() const = 0;
    // The master volume, 0..1: every sound started from now on plays at its own volume times this.
    void SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
    float volume() const { return volume_; }

private:
    float volume_ = 1;
};

class SilentAudio final : public AudioOutput {
public:
    void Play(const std::string& sound, float) override {
        ++played;
        last = sound;
    }
    void SetMuted(bool m) override { muted_ = m; }
    bool muted() const override { return muted_; }
    int played = 0;
    std::string last;

private:
    bool muted_ = false;
};
