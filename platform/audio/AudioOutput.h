#pragma once
#include <string>

// Plays short sounds by asset name; headless runs use the silent one.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Play(const std::string& sound, float volume = 1.0f) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual bool muted() const = 0;
};

class SilentAudio final : public AudioOutput {
public:
    void Play(const std::string&, float) override { ++played; }
    void SetMuted(bool m) override { muted_ = m; }
    bool muted() const override { return muted_; }
    int played = 0;

private:
    bool muted_ = false;
};
