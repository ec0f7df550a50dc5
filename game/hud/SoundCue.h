#pragma once
#include <map>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

// Keeps the same sound from starting again too soon, so a big fight does not roar. One per
// scene, made on first use.
class CueLimiter final : public SceneSystem {
public:
    explicit CueLimiter(Scene& scene) : scene_(scene) {}
    // Plays `sound` unless it started less than `minInterval` seconds of game time ago; true
    // when it played.
    bool Play(const std::string& sound, float volume, float minInterval);

private:
    Scene& scene_;
    std::map<std::string, double> lastStart_;
};

// Plays a sound once, when its object is made: a shot's flash, a hit's sparks.
class SoundCue final : public Component {
public:
    std::string sound;
    float volume = 1;
    float minInterval = 0.08f;  // seconds before this sound may start again, from any cue

    void Fields(FieldVisitor& f) override { BD_FIELDS(f, sound, volume, minInterval); }

private:
    void OnFirstFrame() override;
};
