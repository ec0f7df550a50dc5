#pragma once
#include <cstdint>

#include "platform/services/Vibration.h"

// Vibration through the first SDL haptic device (a phone's vibrator), in a browser through the
// page's vibration API; nothing where there is none. Requests closer together than `minInterval` milliseconds are dropped.
class SdlVibration final : public Vibration {
public:
    explicit SdlVibration(uint32_t minIntervalMs = 80);
    ~SdlVibration() override;
    void Vibrate(int milliseconds) override;
    bool hasDevice() const { return haptic_ != nullptr; }
    // The rate limit on its own, on a clock in milliseconds: true when a request may pass.
    static bool Allow(uint32_t now, uint32_t& last, bool& any, uint32_t minInterval);

private:
    void* haptic_ = nullptr;  // SDL_Haptic
    uint32_t minInterval_;
    uint32_t last_ = 0;
    bool any_ = false;
};
