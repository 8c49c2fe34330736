/*
 * Builds rotation matrices straight from sine and cosine: one function scales the general
 * axis-angle formula by the axis length, the others fill in the four entries of a world-axis turn.
 * The degree version converts and hands over to the radian one.
 */
#include "AxisRotation.h"

#include "standard/TraceCategory.h"

#include <QDebug>
#include <cmath>

namespace {
constexpr double degreesToRadians = 0.017453292519943295;
}

Matrix4<double> getRotationMatrixAroundAxis(Vector3D<float> axis, double degrees)
{
    const double x = axis.x, y = axis.y, z = axis.z;
    const double len2 = x * x + y * y + z * z;
    Matrix4<double> r;
    // The entries below divide by len2, so a near-zero axis leaves here with the matrix as
    // constructed.
    if (len2 < 1e-9) {
        qCDebug(lcTrace) << "error" << len2;
        return r;
    }
    const double len = std::sqrt(len2);
    const double theta = degrees * degreesToRadians;
    const double c = std::cos(theta), s = std::sin(theta);
    double *m = r.m;
    // Dividing by len2 normalises the axis, so the sine terms carry an extra len. Axis (0, 0, 2)
    // at 90 degrees gives m[1] = -2 * 2 / 4 = -1.
    m[0] = (x * x + (y * y + z * z) * c) / len2;
    m[1] = (x * y * (1 - c) - z * len * s) / len2;
    m[2] = (x * z * (1 - c) + y * len * s) / len2;
    m[4] = (x * y * (1 - c) + z * len * s) / len2;
    m[5] = (y * y + (x * x + z * z) * c) / len2;
    m[6] = (y * z * (1 - c) - x * len * s) / len2;
    m[8] = (x * z * (1 - c) - y * len * s) / len2;
    m[9] = (y * z * (1 - c) + x * len * s) / len2;
    m[10] = (z * z + (x * x + y * y) * c) / len2;
    return r;
}

Matrix3<double> worldAxisRotation(int axis, double degrees)
{
    return worldAxisRotationRadians(axis, degrees * degreesToRadians);
}

Matrix3<double> worldAxisRotationRadians(int axis, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    Matrix3<double> r;
    double *m = r.m;
    switch (axis) {
    case 0:
        m[4] = c;
        m[5] = -s;
        m[7] = s;
        m[8] = c;
        break;
    case 1:
        m[0] = c;
        m[2] = s;
        m[6] = -s;
        m[8] = c;
        break;
    default:
        m[0] = c;
        m[1] = -s;
        m[3] = s;
        m[4] = c;
        break;
    }
    return r;
}
