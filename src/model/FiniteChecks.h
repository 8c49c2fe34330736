#pragma once
// Checks that keep infinities and NaNs (from broken input or a matrix that
// cannot be inverted) out of the geometry built from them.
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

#include <cmath>

inline bool isFinitePoint(const Vector3D<float> &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The inverse of m, or false when m cannot be inverted into finite numbers.
inline bool finiteInverse(const Matrix4<double> &m, Matrix4<double> &inverse)
{
    inverse = m;
    inverse.Inverse();
    for (double e : inverse.m)
        if (!std::isfinite(e))
            return false;
    return true;
}

inline bool isInvertible(const Matrix4<double> &m)
{
    Matrix4<double> inverse;
    return finiteInverse(m, inverse);
}
