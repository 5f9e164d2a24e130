// 32-bit linear congruential generator. Every draw advances the seed exactly once, so equal seeds
// give equal sequences of draws.
#pragma once

#include <cstdint>

class Random {
public:
    // seed 0 takes the calendar time in whole seconds.
    explicit Random(uint32_t seed);

    // A value from min to max inclusive.
    int32_t Int(int32_t min, int32_t max);
    // A value from min to max inclusive; bounds in either order.
    float Float(float min, float max);

    uint32_t seed;
};
