#pragma once
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Fields.h"

class Component;

// A canned bundle of effects that a game event plays by name: a sound, a vibration and an
// optional visual effect spawned where the event happens. Its content is scene data.
class FeedbackPlayer {
public:
    std::string sound;  // sound asset name; empty plays none
    float volume = 1;
    int vibrationMilliseconds = 0;  // 0 vibrates not at all
    AssetRef<Template> effect;      // optional; spawned at the player's target
    float effectLifetime = 2;       // seconds before the effect is destroyed; 0 keeps it

    // Plays the bundle once, the effect at `at`'s world position.
    void play(Component& at);
    // How many times the bundle has been played.
    int plays() const { return plays_; }

    void Fields(FieldVisitor& f) {
        BD_FIELDS(f, sound, volume, vibrationMilliseconds, effect, effectLifetime);
        f.Field("plays", plays_);
    }

private:
    int plays_ = 0;
};
