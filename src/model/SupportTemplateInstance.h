#pragma once
// Copies of a support template mesh placed by a linear map and a translation:
// the pieces every pillar, brace and foot is made of.
#include <vector>

#include "standard/Matrix3.h"
#include "standard/Matrix4.h"
#include "standard/Vector3D.h"

class PillarSupportelement;

namespace supportpieces {
// Rotation by angle (radians) about axis. A zero axis (the direction is
// already vertical) turns about the x axis instead, so that half a turn stays
// a rotation and never becomes a point reflection that would turn the piece
// inside out.
Matrix3<double> rotation(double angle, Vector3D<double> axis);

// R * diag(a, b, h): the scale is applied first.
Matrix4<double> rotationTimesScale(const Matrix3<double> &r, double a, double b, double h);
Matrix4<double> scale(double a, double b, double h);

// Appends one triangle per template face: vertex v becomes (m * v) + t.
// False (nothing appended) when the template holds no usable mesh.
bool appendTemplate(const PillarSupportelement *piece, const Matrix4<double> &m, const Vector3D<float> &t,
                    std::vector<Vector3D<float>> &out);

// Template pieces need a positive size along every axis: zero gives flat
// triangles, a negative one a piece turned inside out.
bool usableScale(double a, double b, double h);
} // namespace supportpieces
