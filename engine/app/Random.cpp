#include "engine/app/Random.h"

#include <ctime>

Random::Random(uint32_t seed) : seed(seed ? seed : static_cast<uint32_t>(std::time(nullptr))) {}

namespace {
inline uint32_t Step(uint32_t seed) { return seed * 214013u + 2531011u; }
}  // namespace

// An empty or inverted range (min > max, or a span of all 2^32 values, which wraps to 0)
// returns min; the seed still advances once.
int32_t Random::Int(int32_t min, int32_t max) {
    seed = Step(seed);
    uint32_t r = seed ^ (seed >> 15);
    uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    if (min > max || span == 0) return min;
    return static_cast<int32_t>(static_cast<uint32_t>(min) + r % span);
}

float Random::Float(float min, float max) {
    seed = Step(seed);
    uint32_t k = seed >> 16;
    const double c = static_cast<double>(1.0f / 65535.0f);
    double difference = static_cast<double>(max) - static_cast<double>(min);
    return static_cast<float>(static_cast<double>(min) + (difference * k) * c);
}
