/*
 * Supplies small value types on top of Clipper's integer coordinates. Point and coord_t are
 * aliases, so they pass to Clipper without conversion. Point3 calculates purely in integers, while
 * PointMatrix calculates in doubles and converts back to whole coordinates.
 */
#pragma once
// Basic value types of the geom polygon utilities.
#include <cmath>
#include <polyclipping/clipper.hpp>

namespace geom {

using coord_t = ClipperLib::cInt;
using Point = ClipperLib::IntPoint;

// Three 64-bit coordinates with component-wise arithmetic.
struct Point3
{
    coord_t x = 0;
    coord_t y = 0;
    coord_t z = 0;

    Point3() = default;
    Point3(coord_t xv, coord_t yv, coord_t zv) : x(xv), y(yv), z(zv) {}

    Point3 operator+(const Point3 &p) const { return Point3(x + p.x, y + p.y, z + p.z); }
    Point3 operator-(const Point3 &p) const { return Point3(x - p.x, y - p.y, z - p.z); }
    Point3 operator*(const Point3 &p) const { return Point3(x * p.x, y * p.y, z * p.z); }
    // Integer division truncates toward zero, so 7 / 2 gives 3 and -7 / 2 gives -3. Every
    // component of p must be non-zero.
    Point3 operator/(const Point3 &p) const { return Point3(x / p.x, y / p.y, z / p.z); }
    Point3 &operator+=(const Point3 &p)
    {
        x += p.x;
        y += p.y;
        z += p.z;
        return *this;
    }
    Point3 &operator-=(const Point3 &p)
    {
        x -= p.x;
        y -= p.y;
        z -= p.z;
        return *this;
    }
    Point3 &operator*=(const Point3 &p)
    {
        x *= p.x;
        y *= p.y;
        z *= p.z;
        return *this;
    }
    Point3 &operator/=(const Point3 &p)
    {
        x /= p.x;
        y /= p.y;
        z /= p.z;
        return *this;
    }
    bool operator==(const Point3 &p) const { return x == p.x && y == p.y && z == p.z; }
    bool operator!=(const Point3 &p) const { return !(*this == p); }
};

// 2x2 matrix, row by row.
struct PointMatrix
{
    // Starts as the identity, which leaves points unchanged.
    double matrix[4] = {1, 0, 0, 1};

    PointMatrix() = default;
    PointMatrix(double m0, double m1, double m2, double m3) : matrix{m0, m1, m2, m3} {}
    Point apply(const Point &p) const
    {
        // The casts truncate toward zero rather than round. {0, -1, 1, 0} maps (10, 0) to (0, 10),
        // a quarter turn.
        return Point(static_cast<coord_t>(matrix[0] * p.X + matrix[1] * p.Y),
                     static_cast<coord_t>(matrix[2] * p.X + matrix[3] * p.Y));
    }
};

// 3x3 matrix, row by row, acting on (x, y, 1).
struct Point3Matrix
{
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    Point3Matrix() = default;
    // m must point to at least nine doubles; they are copied, so the array need not outlive the
    // call.
    explicit Point3Matrix(const double *m)
    {
        for (int i = 0; i < 9; ++i)
            matrix[i] = m[i];
    }
};

} // namespace geom
