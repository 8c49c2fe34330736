#pragma once
// Only the rotation-matrix to Euler-angle conversion is needed of quaternions.
#include "Matrix3.h"
#include "Vector3D.h"
#include <cmath>

template <typename T>
struct Quaternion
{
    // Angles (x, y, z) in radians of R = Rz(z) * Ry(y) * Rx(x).
    static Vector3D<T> Mat3x3ToEuler(const Matrix3<T> &r)
    {
        const T *m = r.m;
        return Vector3D<T>(std::atan2(m[7], m[8]), std::atan2(-m[6], std::sqrt(m[7] * m[7] + m[8] * m[8])),
                           std::atan2(m[3], m[0]));
    }
};
