#pragma once
// Two-component vector: 2-D overlay geometry, thin-wall points, slicer points in micrometres.
#include <cmath>

template <typename T>
struct Vector2D
{
    T x;
    T y;

    Vector2D() : x(0), y(0) {}
    Vector2D(T xv, T yv) : x(xv), y(yv) {}
    template <typename U>
    explicit Vector2D(const Vector2D<U> &o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y))
    {
    }

    Vector2D operator+(const Vector2D &o) const { return Vector2D(x + o.x, y + o.y); }
    Vector2D operator-(const Vector2D &o) const { return Vector2D(x - o.x, y - o.y); }
    Vector2D operator-() const { return Vector2D(-x, -y); }
    Vector2D operator*(T s) const { return Vector2D(x * s, y * s); }
    Vector2D operator/(T s) const { return Vector2D(x / s, y / s); }
    Vector2D &operator+=(const Vector2D &o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2D &operator-=(const Vector2D &o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2D &operator*=(T s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    bool operator==(const Vector2D &o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2D &o) const { return !(*this == o); }

    T Dot(const Vector2D &o) const { return x * o.x + y * o.y; }
    // z component of the 3-D cross product of the two vectors.
    T Cross(const Vector2D &o) const { return x * o.y - y * o.x; }
    T LengthSquared() const { return x * x + y * y; }
    double Length() const { return std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y); }

    // Sort predicate of the slicer: orders by x only.
    static bool compareVector2D(const Vector2D &a, const Vector2D &b) { return a.x < b.x; }
};
