#pragma once
// Ray against triangle.
#include "Vector3D.h"

// Two-sided test. On a hit, origin + t * direction is the hit point and (u, v) its
// barycentric coordinates along p1 - p0 and p2 - p0. The sign of t is not tested.
bool IntersectTriangle(const Vector3D<float> &origin, const Vector3D<float> &direction, const Vector3D<float> &p0,
                       const Vector3D<float> &p1, const Vector3D<float> &p2, float &t, float &u, float &v);

// Ray against the triangle's plane, then an inside test.
// -1 degenerate triangle, 0 no hit, 1 hit, 2 ray lies in the plane.
int IntersectTriangle(const Vector3D<float> &origin, const Vector3D<float> &direction, const Vector3D<float> &p0,
                      const Vector3D<float> &p1, const Vector3D<float> &p2, Vector3D<float> &hit);
