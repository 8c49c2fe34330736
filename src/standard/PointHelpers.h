#pragma once
// Vector arithmetic on integer (micrometre) points. Lengths are truncated toward zero.
#include "Vector3D.h"
#include <polyclipping/clipper.hpp>

// The small ones are inline: simplification and path ordering call them per point.
inline long long PtSquare(const ClipperLib::IntPoint &p) { return p.X * p.X + p.Y * p.Y; }
inline ClipperLib::IntPoint PtDiffVector(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    return ClipperLib::IntPoint(a.X - b.X, a.Y - b.Y);
}
inline ClipperLib::IntPoint PtAddVector(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    return ClipperLib::IntPoint(a.X + b.X, a.Y + b.Y);
}
inline long long PtDotVector(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    return a.X * b.X + a.Y * b.Y;
}
long long PtLength(const ClipperLib::IntPoint &p);
double PtLengthToMM(const ClipperLib::IntPoint &p);
bool WithInCube2D(const ClipperLib::IntPoint &p, long long r);
ClipperLib::IntPoint PtMultiple(const ClipperLib::IntPoint &p, long long k);
ClipperLib::IntPoint PtDivide(const ClipperLib::IntPoint &p, long long k);
ClipperLib::IntPoint PtNormal(const ClipperLib::IntPoint &p, long long len);
ClipperLib::IntPoint PtCrossZ(const ClipperLib::IntPoint &p);
// Counter-clockwise about centre by angle degrees, rounded half up.
ClipperLib::IntPoint PtRotate(const ClipperLib::IntPoint &p, double angle, const ClipperLib::IntPoint &centre);

long long PtSquare(const Vector3D<int> &v);
long long PtSquare(const Vector3D<long long> &v);
long long PtLength(const Vector3D<int> &v);
long long PtLength(const Vector3D<long long> &v);
bool WithInCube(const Vector3D<int> &v, int r);
