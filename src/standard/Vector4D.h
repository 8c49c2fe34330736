#pragma once
// Four-component vector: a plane a*x + b*y + c*z + d in (x, y, z, w), or an RGBA colour.

template <typename T>
struct Vector4D
{
    T x;
    T y;
    T z;
    T w;

    Vector4D() : x(0), y(0), z(0), w(0) {}
    Vector4D(T xv, T yv, T zv, T wv) : x(xv), y(yv), z(zv), w(wv) {}

    Vector4D operator+(const Vector4D &o) const { return Vector4D(x + o.x, y + o.y, z + o.z, w + o.w); }
    Vector4D operator-(const Vector4D &o) const { return Vector4D(x - o.x, y - o.y, z - o.z, w - o.w); }
    Vector4D operator*(T s) const { return Vector4D(x * s, y * s, z * s, w * s); }
    bool operator==(const Vector4D &o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Vector4D &o) const { return !(*this == o); }
    T Dot(const Vector4D &o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
};
