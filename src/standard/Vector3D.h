#pragma once
// Three-component vector. Holds exactly x, y, z in that order so arrays of
// Vector3D<float> can be handed to OpenGL and file writers as packed triples.
#include <QTextStream>
#include <cmath>

template <typename T>
struct Vector3D
{
    T x;
    T y;
    T z;

    Vector3D() : x(0), y(0), z(0) {}
    Vector3D(T xv, T yv, T zv) : x(xv), y(yv), z(zv) {}
    template <typename U>
    explicit Vector3D(const Vector3D<U> &o) : x(static_cast<T>(o.x)), y(static_cast<T>(o.y)), z(static_cast<T>(o.z))
    {
    }

    T &operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    const T &operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    Vector3D operator+(const Vector3D &o) const { return Vector3D(x + o.x, y + o.y, z + o.z); }
    Vector3D operator-(const Vector3D &o) const { return Vector3D(x - o.x, y - o.y, z - o.z); }
    Vector3D operator-() const { return Vector3D(-x, -y, -z); }
    Vector3D operator*(T s) const { return Vector3D(x * s, y * s, z * s); }
    Vector3D operator/(T s) const { return Vector3D(x / s, y / s, z / s); }
    Vector3D &operator+=(const Vector3D &o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3D &operator-=(const Vector3D &o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3D &operator*=(T s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3D &operator/=(T s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    bool operator==(const Vector3D &o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3D &o) const { return !(*this == o); }

    T Dot(const Vector3D &o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3D Cross(const Vector3D &o) const
    {
        return Vector3D(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    T LengthSquared() const { return x * x + y * y + z * z; }
    // Length in the vector's own precision.
    T Length() const { return static_cast<T>(std::sqrt(x * x + y * y + z * z)); }

    // Divides by the length unless it is 1e-6 or less (or not a number).
    Vector3D &Normalize()
    {
        const T len = static_cast<T>(std::sqrt(x * x + y * y + z * z));
        if (std::fabs(static_cast<double>(len)) > 1e-6) {
            x /= len;
            y /= len;
            z /= len;
        }
        return *this;
    }

    // Copy, normalised by the rule of Normalize().
    Vector3D Normalized() const
    {
        Vector3D v(*this);
        v.Normalize();
        return v;
    }

    // Angle between two vectors in radians (0..pi); short vectors are used as they are.
    static double GetVectorAngleRad(const Vector3D &a, const Vector3D &b)
    {
        Vector3D na(a), nb(b);
        na.Normalize();
        nb.Normalize();
        const double d = static_cast<double>(na.Dot(nb));
        if (d > 1.0)
            return std::acos(1.0);
        if (d < -1.0)
            return std::acos(-1.0);
        return std::acos(d);
    }

    // Transforms in place by a row-major 4x4 matrix (p' = M p); the bottom row is ignored.
    template <typename M>
    Vector3D &Multiple4(const M *m)
    {
        const double ox = static_cast<double>(x), oy = static_cast<double>(y), oz = static_cast<double>(z);
        x = static_cast<T>(m[0] * ox + m[1] * oy + m[2] * oz + m[3]);
        y = static_cast<T>(m[4] * ox + m[5] * oy + m[6] * oz + m[7]);
        z = static_cast<T>(m[8] * ox + m[9] * oy + m[10] * oz + m[11]);
        return *this;
    }
};

template <typename T>
inline Vector3D<T> operator*(T s, const Vector3D<T> &v)
{
    return v * s;
}

template <typename T>
inline T Dot(const Vector3D<T> &a, const Vector3D<T> &b)
{
    return a.Dot(b);
}

template <typename T>
inline Vector3D<T> Cross(const Vector3D<T> &a, const Vector3D<T> &b)
{
    return a.Cross(b);
}

// The element with the smallest component k (0 x, 1 y, 2 z); the first of equal minima wins.
// Nothing below 1e60 (or no elements) gives the zero vector.
template <typename V, typename T>
V FindMinElement(V *array, int count, int k)
{
    V result;
    double best = 1e60;
    for (int i = 0; i < count; ++i) {
        const double value = static_cast<double>(static_cast<T>(array[i][k]));
        if (value < best) {
            best = value;
            result = array[i];
        }
    }
    return result;
}

inline QTextStream &operator<<(QTextStream &stream, const Vector3D<float> &v)
{
    stream << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return stream;
}

using Vector3Df = Vector3D<float>;
