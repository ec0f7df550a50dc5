#pragma once
#include <cstdint>

// The autopilot's own generator (splitmix64: the same numbers on every platform), so the
// game's random draws stay those of a run without it.
class Dice {
public:
    explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}

    // [0, 1)
    double Uniform() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    }
    // [low, high); low itself when the two are equal, without a draw.
    double Between(double low, double high) { return high > low ? low + Uniform() * (high - low) : low; }

private:
    uint64_t state_;
};
