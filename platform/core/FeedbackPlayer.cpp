/*
 * Counts each play, then sends the sound, vibration and effect that are set to the engine's audio,
 * its vibration service and the scene of `at`.
 */
#include "platform/core/FeedbackPlayer.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

void FeedbackPlayer::play(Component& at) {
    ++plays_;
    Engine& engine = at.engine();
    if (!sound.empty()) engine.audio().Play(sound, volume);
    if (vibrationMilliseconds > 0) engine.vibration().Vibrate(vibrationMilliseconds);
    if (effect) {
        SceneObject& spawned = at.scene().Instantiate(*effect.get(), at.transform().position(), Quat{1, 0, 0, 0});
        if (effectLifetime > 0) at.scene().Destroy(spawned, effectLifetime);
    }
}
