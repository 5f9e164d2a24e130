#include "engine/toolkit/Vector2.h"

#include <cmath>
#include <cstdint>
#include <cstring>

float FastInvSqrt(float x) {
    int32_t i;
    std::memcpy(&i, &x, sizeof i);
    // Unsigned subtraction gives the same bits as the signed one without overflowing for
    // negative inputs.
    const uint32_t bits = 0x5F3759DFu - static_cast<uint32_t>(i >> 1);
    float y;
    std::memcpy(&y, &bits, sizeof y);
    return y * (1.5f - 0.4999f * x * y * y);
}

float Vector2::Angle() const { return std::atan2(y, x); }

float Vector2::AngleTo(const Vector2& other) const {
    const Vector2 a = *this * FastInvSqrt(x * x + y * y);
    const Vector2 b = other * FastInvSqrt(other.x * other.x + other.y * other.y);
    return std::acos(a.x * b.x + a.y * b.y);
}
