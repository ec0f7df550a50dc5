#pragma once
#include <array>
#include <cstdint>

// The one shared uniform generator of a run, seedable so a headless run is reproducible.
class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    // Integer in [a, b): never yields b; a when b <= a.
    int Range(int a, int b);
    // Float in [a, b]: either end may come up.
    float Range(float a, float b);
    float Value() { return Range(0.0f, 1.0f); }

    // Where the sequence is, to go on from there later.
    using State = std::array<uint64_t, 4>;
    State state() const { return {state_[0], state_[1], state_[2], state_[3]}; }
    void SetState(const State& s);

private:
    uint64_t Next();
    uint64_t state_[4];
};
