// Two-component float vector and the fast inverse square root the particle simulation uses.
#pragma once

// Approximates 1 / sqrt(x) with one refinement step using 0.4999 (not 0.5): FastInvSqrt(4) is
// about 0.49920. For x = 0 it gives a large finite number.
float FastInvSqrt(float x);

struct Vector2 {
    Vector2() : x(0), y(0) {}
    Vector2(float vx, float vy) : x(vx), y(vy) {}

    Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    Vector2 operator*(float k) const { return Vector2(x * k, y * k); }
    Vector2& operator+=(const Vector2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }

    // atan2(y, x).
    float Angle() const;
    // Unsigned angle between the two vectors, normalised with FastInvSqrt.
    float AngleTo(const Vector2& other) const;

    float x;
    float y;
};

struct FloatColor {
    FloatColor() : r(0), g(0), b(0), a(0) {}
    FloatColor(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}

    float r;
    float g;
    float b;
    float a;
};
