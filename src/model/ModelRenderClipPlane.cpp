// The three axis-aligned clip planes and the cut (scissor) rectangle of a
// model. Handing the planes to OpenGL is done by the drawing code.
#include "ModelRender.h"

#include "AxisRotation.h"

#include <algorithm>
#include <cmath>

namespace {
// Maintains two cutting aids of a model: three axis-aligned clip planes and one freely turned
// rectangle. Positions and reverse flags feed the planes, and a change to them here goes through
// setClipPlane(), which rewrites all three equations; the enable flags stand apart. The rectangle
// is kept as flat corners, a rotation and a position that are combined on request. Resetting or
// turning it leaves scissorPlane alone, so calcNewScissorPlane has to run before that plane is
// used again.
bool validPlane(int i) { return i >= 0 && i < 3; }
} // namespace

bool ModelRender::isClipPlaneEnabled() const
{
    return clipPlaneEnabled[0] || clipPlaneEnabled[1] || clipPlaneEnabled[2];
}

void ModelRender::setClipPlane(double x, double y, double z)
{
    clipPlanePos = Vector3D<double>(x, y, z);
    setClipPlane();
}

void ModelRender::setClipPlane()
{
    for (int i = 0; i < 3; ++i) {
        // Not reversed keeps the side at or below the position.
        const double s = clipPlaneReversed[i] ? 1.0 : -1.0;
        Vector4D<double> e;
        (i == 0 ? e.x : (i == 1 ? e.y : e.z)) = s;
        // A point is kept where the equation gives zero or more. Position 5, not reversed, gives
        // (-1, 0, 0, 5) for x: x = 3 yields 2 and stays, x = 7 yields -2 and is cut. The two
        // components not set here have to be zero from construction.
        e.w = -s * clipPlanePos[i];
        clipPlaneEquation[i] = e;
    }
}

void ModelRender::setClipPlaneDelta(double dx, double dy, double dz)
{
    clipPlanePos += Vector3D<double>(dx, dy, dz);
    setClipPlane();
}

void ModelRender::toggleClipPlaneEnable(int i, bool on)
{
    if (validPlane(i))
        clipPlaneEnabled[i] = on;
}

void ModelRender::toggleClipPlaneReverse(int i, bool reverse)
{
    if (!validPlane(i))
        return;
    clipPlaneReversed[i] = reverse;
    // The kept side is the sign inside the equation, so the flipped flag has no effect until this
    // rebuild.
    setClipPlane();
}

bool ModelRender::getClipPlaneEnableState(int i) const { return validPlane(i) && clipPlaneEnabled[i]; }

bool ModelRender::getClipPlaneReverseState(int i) const { return validPlane(i) && clipPlaneReversed[i]; }

Vector4D<double> ModelRender::getModelClipPlaneEquation(int i) const
{
    return validPlane(i) ? clipPlaneEquation[i] : Vector4D<double>();
}

void ModelRender::resetClipPlane()
{
    for (int i = 0; i < 3; ++i) {
        clipPlaneEnabled[i] = false;
        clipPlaneReversed[i] = false;
    }
    // The flags are cleared first because this call reads them; unreversed planes 10 beyond the
    // maxima keep the whole box.
    setClipPlane(boundingBox.maxX + 10.0f, boundingBox.maxY + 10.0f, boundingBox.maxZ + 10.0f);
}

void ModelRender::getTransformedClipPlanePoints(int axis, std::vector<Vector3D<float>> &out) const
{
    out.clear();
    if (!validPlane(axis))
        return;
    const float p = static_cast<float>(clipPlanePos[axis]);
    switch (axis) {
    case 0:
        out = {{p, 100, 100}, {p, 100, -100}, {p, -100, -100}, {p, -100, 100}};
        break;
    case 1:
        out = {{100, p, 100}, {-100, p, 100}, {-100, p, -100}, {100, p, -100}};
        break;
    default:
        out = {{100, 100, p}, {100, -100, p}, {-100, -100, p}, {-100, 100, p}};
        break;
    }
    // The corners wind so that their normal points to the kept, lower side; reversing the order
    // turns it round together with the equation.
    if (clipPlaneReversed[axis])
        std::reverse(out.begin(), out.end());
}

void ModelRender::resetScissorWithModel()
{
    // A width of 60 gives hx = 50, a margin of 20 on each side; a height of 30 puts the rectangle
    // at z = 25.
    const float hx = (std::fabs(boundingBox.maxX - boundingBox.minX) + 40.0f) * 0.5f;
    const float hy = (std::fabs(boundingBox.maxY - boundingBox.minY) + 40.0f) * 0.5f;
    const float hz = (std::fabs(boundingBox.maxZ - boundingBox.minZ) + 20.0f) * 0.5f;
    scissorPoints[0] = Vector3D<float>(hx, hy, 0.0f);
    scissorPoints[1] = Vector3D<float>(-hx, hy, 0.0f);
    scissorPoints[2] = Vector3D<float>(-hx, -hy, 0.0f);
    scissorPoints[3] = Vector3D<float>(hx, -hy, 0.0f);
    scissorRotation.SetIdentity();
    scissorPos = Vector3D<double>(position.x, position.y, hz);
}

void ModelRender::rotateScissor(int axis, float degrees)
{
    // Multiplying from the left turns about the world axis, whatever turns came before; the pivot
    // is the rectangle's own centre.
    const Matrix3<double> r = worldAxisRotation(axis, degrees) * scissorRotation.GetMatrix3();
    scissorRotation.SetIdentity();
    scissorRotation.SetMatrix3(r);
}

void ModelRender::rotateXScissor(float degrees) { rotateScissor(0, degrees); }
void ModelRender::rotateYScissor(float degrees) { rotateScissor(1, degrees); }
void ModelRender::rotateZScissor(float degrees) { rotateScissor(2, degrees); }

void ModelRender::getTransformedScissorPoints(std::vector<Vector3D<float>> &out) const
{
    out.clear();
    const Vector3D<float> centre(scissorPos);
    for (const Vector3D<float> &p : scissorPoints) {
        Vector3D<float> q(p);
        q.Multiple4(scissorRotation.m);
        out.push_back(q + centre);
    }
}

void ModelRender::calcNewScissorPlane()
{
    std::vector<Vector3D<float>> q;
    getTransformedScissorPoints(q);
    // Corners 0 and 2 are opposite, as are 1 and 3, so this crosses the diagonals. Right after a
    // reset the plane is (0, 0, 1, -hz).
    Vector3D<float> n = (q[0] - q[2]).Cross(q[1] - q[3]);
    n.Normalize();
    const float d = -n.Dot(q[0]);
    scissorPlane = Vector4D<double>(n.x, n.y, n.z, d);
}
