#pragma once
#include "standard/Matrix3.h"
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

// Right-handed rotation by degrees about an axis through the origin; the axis
// need not be of unit length. A (nearly) zero axis gives the identity.
Matrix4<double> getRotationMatrixAroundAxis(Vector3D<float> axis, double degrees);

// Rotation about world axis 0 (x), 1 (y) or 2 (z).
Matrix3<double> worldAxisRotation(int axis, double degrees);
Matrix3<double> worldAxisRotationRadians(int axis, double radians);
