#pragma once

// Device vibration; a device without a vibrator ignores it.
class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void Vibrate(int milliseconds) = 0;
    // Off: every request is dropped (a player's setting).
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

// Headless: counts requests so tests can see them.
class CountingVibration final : public Vibration {
public:
    void Vibrate(int milliseconds) override {
        if (!enabled()) return;
        ++count;
        lastMilliseconds = milliseconds;
    }
    int count = 0;
    int lastMilliseconds = 0;
};
