#pragma once

// Device vibration; a device without a vibrator ignores it.
class Vibration {
public:
    virtual ~Vibration() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

// Headless: counts requests so tests can see them.
class CountingVibration final : public Vibration {
public:
    void Vibrate(int milliseconds) override {
        ++count;
        lastMilliseconds = milliseconds;
    }
    int count = 0;
    int lastMilliseconds = 0;
};
