/*
 * Plays sounds through a limiter shared by the whole scene, which spaces starts by sound name.
 */
#include "game/hud/SoundCue.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/Engine.h"

bool CueLimiter::Play(const std::string& sound, float volume, float minInterval) {
    if (sound.empty()) return false;
    const double now = scene_.engine().time().gameTime();
    auto it = lastStart_.find(sound);
    if (it != lastStart_.end() && now - it->second < minInterval) return false;
    // Only a real start is recorded, so refused requests do not push the next one back.
    lastStart_[sound] = now;
    scene_.engine().audio().Play(sound, volume);
    return true;
}

void SoundCue::OnFirstFrame() { scene().System<CueLimiter>().Play(sound, volume, minInterval); }
