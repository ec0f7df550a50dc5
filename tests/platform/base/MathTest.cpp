#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "platform/base/Math.h"

namespace {

float AddOneByOne(float t, float d, uint64_t n) {
    for (; n > 0; --n) t += d;
    return t;
}

// Sums that round halfway (a frame time of a power of two, a huge clock) and ones that stop
// changing are the cases a shortcut gets wrong.
TEST(Math, AddingRepeatedlyGivesWhatALoopOfAdditionsGivesToTheLastBit) {
    const float starts[] = {0, 1e-7f, 0.25f, 0.35f, 1.6f, 12.3f, 500, 16777216, 16777218};
    const float steps[] = {1.0f / 60, 1.0f / 64, 0.02f, 0.1f, 1e-3f, 3.3f, 1, 0.5f};
    const uint64_t counts[] = {0, 1, 2, 3, 7, 100, 36000, 200000};
    for (float t : starts)
        for (float d : steps)
            for (uint64_t n : counts)
                EXPECT_EQ(math::AddRepeatedly(t, d, n), AddOneByOne(t, d, n)) << t << " + " << n << " x " << d;

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> start(0, 2000), step(1e-4f, 0.5f);
    std::uniform_int_distribution<uint64_t> count(0, 50000);
    for (int i = 0; i < 300; ++i) {
        const float t = start(rng), d = step(rng);
        const uint64_t n = count(rng);
        EXPECT_EQ(math::AddRepeatedly(t, d, n), AddOneByOne(t, d, n)) << t << " + " << n << " x " << d;
    }
}

}  // namespace
