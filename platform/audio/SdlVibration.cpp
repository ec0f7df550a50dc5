#include "platform/audio/SdlVibration.h"

#include <SDL.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

SdlVibration::SdlVibration(uint32_t minIntervalMs) : minInterval_(minIntervalMs) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    if (SDL_NumHaptics() > 0) {
        SDL_Haptic* h = SDL_HapticOpen(0);
        if (h && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
        } else if (h) {
            SDL_HapticClose(h);
        }
    }
    if (!haptic_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

SdlVibration::~SdlVibration() {
    if (!haptic_) return;
    SDL_HapticClose(static_cast<SDL_Haptic*>(haptic_));
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlVibration::Allow(uint32_t now, uint32_t& last, bool& any, uint32_t minInterval) {
    if (any && now - last < minInterval) return false;
    last = now;
    any = true;
    return true;
}

#ifdef __EMSCRIPTEN__
// The page's vibrator, where the browser has one (a phone's; false elsewhere, as on a desktop).
EM_JS(int, bd_vibrate, (int milliseconds), {
    try {
        return navigator.vibrate && navigator.vibrate(milliseconds) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
#endif

void SdlVibration::Vibrate(int milliseconds) {
#ifdef __EMSCRIPTEN__
    // No SDL haptic device in a browser: its own vibration API, under the same rate limit.
    if (!haptic_) {
        if (milliseconds > 0 && enabled() && Allow(SDL_GetTicks(), last_, any_, minInterval_))
            bd_vibrate(std::min(milliseconds, 1000));
        return;
    }
#endif
    if (!haptic_ || milliseconds <= 0 || !enabled()) return;
    if (!Allow(SDL_GetTicks(), last_, any_, minInterval_)) return;
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(haptic_), 0.6f, static_cast<Uint32>(std::min(milliseconds, 1000)));
}
