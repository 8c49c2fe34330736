/*
 * Implements integer vector arithmetic: lengths, scaling, normalising, quarter turns, rotation and
 * range tests. Squares are summed in integers and become double only for the root. Normalising
 * chains the length, multiply and divide helpers, while rotation works in double and rounds once
 * at the end. No function keeps state.
 */
#include "PointHelpers.h"
#include <cmath>

using ClipperLib::IntPoint;

long long PtLength(const IntPoint &p) { return static_cast<long long>(std::sqrt(static_cast<double>(PtSquare(p)))); }

double PtLengthToMM(const IntPoint &p)
{
    const double x = p.X / 1000.0, y = p.Y / 1000.0;
    return std::sqrt(x * x + y * y);
}

bool WithInCube2D(const IntPoint &p, long long r)
{
    // The box test comes first, so squares are computed only for coordinates within r. A negative
    // r is never satisfied.
    return p.X >= -r && p.X <= r && p.Y >= -r && p.Y <= r && PtSquare(p) <= r * r;
}

IntPoint PtMultiple(const IntPoint &p, long long k) { return IntPoint(p.X * k, p.Y * k); }

// Truncates toward zero, so -7 / 2 gives -3. k must not be zero.
IntPoint PtDivide(const IntPoint &p, long long k) { return IntPoint(p.X / k, p.Y / k); }

IntPoint PtNormal(const IntPoint &p, long long len)
{
    const long long l = PtLength(p);
    if (l == 0)
        return IntPoint(0, 0);
    // Multiplying first keeps precision: (3, 4) with len 1000 becomes (3000, 4000) / 5 = (600,
    // 800), where dividing first would give (0, 0).
    return PtDivide(PtMultiple(p, len), l);
}

IntPoint PtCrossZ(const IntPoint &p) { return IntPoint(-p.Y, p.X); }

namespace {
// Nearest integer, halves rounding up (2.5 -> 3, -2.5 -> -2).
long long roundHalfUp(double v)
{
    if (v >= 0)
        return static_cast<long long>(v + 0.5);
    // The cast truncates toward zero, so negative values are first moved below v: -2.5 gives t =
    // -3, then -3 + 1 = -2.
    const long long t = static_cast<long long>(v - 1);
    return t + static_cast<long long>(v - t + 0.5);
}
} // namespace

IntPoint PtRotate(const IntPoint &p, double angle, const IntPoint &centre)
{
    const double rad = angle / 360.0 * 3.141592653589793 * 2;
    const double c = std::cos(rad), s = std::sin(rad);
    const double dx = static_cast<double>(p.X - centre.X), dy = static_cast<double>(p.Y - centre.Y);
    const double x = centre.X + c * dx - s * dy;
    const double y = centre.Y + s * dx + c * dy;
    return IntPoint(roundHalfUp(x), roundHalfUp(y));
}

long long PtSquare(const Vector3D<int> &v)
{
    // Widened before multiplying, so the products are not formed in int.
    const long long x = v.x, y = v.y, z = v.z;
    return x * x + y * y + z * z;
}

long long PtSquare(const Vector3D<long long> &v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

long long PtLength(const Vector3D<int> &v)
{
    return static_cast<long long>(std::sqrt(static_cast<double>(PtSquare(v))));
}

long long PtLength(const Vector3D<long long> &v)
{
    return static_cast<long long>(std::sqrt(static_cast<double>(PtSquare(v))));
}

bool WithInCube(const Vector3D<int> &v, int r)
{
    return v.x >= -r && v.x <= r && v.y >= -r && v.y <= r && v.z >= -r && v.z <= r &&
           PtSquare(v) <= static_cast<long long>(r) * r;
}
