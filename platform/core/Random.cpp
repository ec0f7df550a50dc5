#include "platform/core/Random.h"

#include <cstddef>

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    for (uint64_t& s : state_) s = SplitMix(seed);
}

void Random::SetState(const State& s) {
    for (int i = 0; i < 4; ++i) state_[i] = s[static_cast<size_t>(i)];
    // All zero is the one state the generator never leaves.
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) Seed(1);
}

// xoshiro256**: fast, well distributed, and the same sequence on every platform.
uint64_t Random::Next() {
    const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Multiply-shift maps 32 random bits onto the span without a modulo's bias worth noting.
    const uint64_t r = (Next() >> 32) * span >> 32;
    return static_cast<int>(a + static_cast<int64_t>(r));
}

float Random::Range(float a, float b) {
    // 24 bits over [0, 2^24 - 1] so both ends are reachable.
    const float u = static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
    return a + (b - a) * u;
}
