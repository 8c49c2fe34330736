// Edits of a model's placement: translate, rotate, mirror, scale, resets,
// Euler angles, restoring a stored transform, lay flat and clone.
#include "ModelRender.h"

#include "AxisRotation.h"
#include "standard/Quaternion.h"

#include <cmath>
#include <cstring>

namespace {
// Edits the placement held in position, scale, rotationMatrix and modelMatrix. After a scale edit
// rotationMatrix also contains the scale, being copied from modelMatrix, so later turns carry it
// along. World turns multiply from the left, mirrors and scales from the right, along the model's
// own axes. Most edits end in updateGLMatAndBoundingBox, and moves and scales then patch the box
// by arithmetic instead of visiting the vertices. rotation holds Euler angles in degrees, while
// globalRotation adds up the world turns.
constexpr double radiansToDegrees = 57.29577951308232;

// Sets the diagonal alone, so the rest has to come from a matrix that starts as identity.
Matrix4<double> diagonal4(double x, double y, double z)
{
    Matrix4<double> d;
    d.m[0] = x;
    d.m[5] = y;
    d.m[10] = z;
    return d;
}

// Refuses zero, negative, infinite and NaN factors, so a mirror cannot enter through the scale.
bool usableFactor(float f) { return std::isfinite(f) && f > 0.0f; }

// Takes off one turn at most: 370 becomes 10, 360 stays, 800 becomes 440.
float wrapOnce(float a)
{
    if (a > 360.0f)
        return a - 360.0f;
    if (a < -360.0f)
        return a + 360.0f;
    return a;
}
} // namespace

// Reads the angles for the order used by eulerMatrix: x, then y, then z. A uniform scale inside
// the matrix cancels in the ratios. With l[3] = 1 and l[0] = 0, z becomes 90.
void ModelRender::deriveAngles()
{
    const double *l = rotationMatrix.m;
    rotation.x = static_cast<float>(std::atan2(l[7], l[8]) * radiansToDegrees);
    rotation.y = static_cast<float>(std::atan2(-l[6], std::sqrt(l[7] * l[7] + l[8] * l[8])) * radiansToDegrees);
    rotation.z = static_cast<float>(std::atan2(l[3], l[0]) * radiansToDegrees);
}

// Rebuilds modelMatrix without a translation, which lives in position. A scale survives as far as
// rotationMatrix contains it.
void ModelRender::installRotationMatrix()
{
    modelMatrix.SetIdentity();
    modelMatrix.SetMatrix3(rotationMatrix);
}

// Moves corners and extents together, as both describe the same box. Valid for a pure translation,
// where the shape does not change.
void ModelRender::shiftBox(const Vector3D<float> &d)
{
    for (Vector3D<float> &c : boundingBox.corners)
        c += d;
    boundingBox.minX += d.x;
    boundingBox.maxX += d.x;
    boundingBox.minY += d.y;
    boundingBox.maxY += d.y;
    boundingBox.minZ += d.z;
    boundingBox.maxZ += d.z;
    modelCenter = boundingBox.middle();
}

// Stretches each extent about its middle: 10 to 30 with ratio 0.5 has middle 20 and half size 5,
// giving 15 to 25. The corners are then derived from the extents again.
void ModelRender::midScaleBox(const Vector3D<float> &r)
{
    auto scaleAxis = [](float &lo, float &hi, float ratio) {
        const float mid = (lo + hi) * 0.5f;
        const float half = ratio * (hi - lo) * 0.5f;
        lo = mid - half;
        hi = mid + half;
    };
    scaleAxis(boundingBox.minX, boundingBox.maxX, r.x);
    scaleAxis(boundingBox.minY, boundingBox.maxY, r.y);
    scaleAxis(boundingBox.minZ, boundingBox.maxZ, r.z);
    boundingBox.buildCornersFromExtents();
}

void ModelRender::centreFromBox() { modelCenter = boundingBox.middle(); }

void ModelRender::translationModel(float dx, float dy, float dz)
{
    const Vector3D<float> d(dx, dy, dz);
    position += d;
    // The box is shifted by hand on the next line, which costs less than going through the
    // vertices.
    updateGLMatAndBoundingBox(false);
    shiftBox(d);
}

// With a centre, position travels around it too: position x = 10, centre x = 4 and 180 degrees
// about z give x = -2. Without one the position stays and the model turns in place.
void ModelRender::rotateWorld(int axis, float degrees, const Vector3D<float> *centre)
{
    const Matrix3<double> r = worldAxisRotation(axis, degrees);
    rotationMatrix = r * rotationMatrix;
    installRotationMatrix();
    deriveAngles();
    if (centre)
        position = r * (position - *centre) + *centre;
    // A running sum that is not wrapped, so two turns of 200 leave 400.
    globalRotation[axis] += degrees;
    updateGLMatAndBoundingBox(true);
}

void ModelRender::rotateXModel(float degrees) { rotateWorld(0, degrees, nullptr); }
void ModelRender::rotateYModel(float degrees) { rotateWorld(1, degrees, nullptr); }
void ModelRender::rotateZModel(float degrees) { rotateWorld(2, degrees, nullptr); }
void ModelRender::rotateXModel(float degrees, Vector3D<float> centre) { rotateWorld(0, degrees, &centre); }
void ModelRender::rotateYModel(float degrees, Vector3D<float> centre) { rotateWorld(1, degrees, &centre); }
void ModelRender::rotateZModel(float degrees, Vector3D<float> centre) { rotateWorld(2, degrees, &centre); }

// Turns about the model's own axis. Column axis of rotationMatrix, elements axis, 3 + axis and 6 +
// axis, is that axis in world directions; normalising strips the scale from it. position and
// globalRotation are not touched.
void ModelRender::rotateLocal(int axis, float degrees)
{
    const double *l = rotationMatrix.m;
    Vector3D<float> dir(static_cast<float>(l[axis]), static_cast<float>(l[3 + axis]), static_cast<float>(l[6 + axis]));
    dir.Normalize();
    const Matrix3<double> q = getRotationMatrixAroundAxis(dir, degrees).GetMatrix3();
    rotationMatrix = q * rotationMatrix;
    installRotationMatrix();
    deriveAngles();
    updateGLMatAndBoundingBox(true);
}

void ModelRender::rotateLocalXModel(float degrees) { rotateLocal(0, degrees); }
void ModelRender::rotateLocalYModel(float degrees) { rotateLocal(1, degrees); }
void ModelRender::rotateLocalZModel(float degrees) { rotateLocal(2, degrees); }

// Applies a ready matrix in world axes. Having no single axis and angle, it does not enter
// globalRotation.
void ModelRender::rotateModel(const Matrix3<double> &m)
{
    rotationMatrix = m * rotationMatrix;
    installRotationMatrix();
    deriveAngles();
    updateGLMatAndBoundingBox(true);
}

void ModelRender::mirror(int axis)
{
    Matrix3<double> d;
    // Index 4 * axis is the diagonal: 0, 4 or 8. The sign is kept in the matrices alone; scale
    // stays positive.
    d.m[4 * axis] = -1.0;
    rotationMatrix *= d;
    modelMatrix.SetMatrix3(rotationMatrix);
    deriveAngles();
    updateGLMatAndBoundingBox(true);
}

void ModelRender::mirrorXModel() { mirror(0); }
void ModelRender::mirrorYModel() { mirror(1); }
void ModelRender::mirrorZModel() { mirror(2); }

// Expects factors already checked by incrementRatio or ratioFactors: r is relative to the current
// scale, newScale the resulting total. With a centre the distance to it grows as well: position x
// = 30, centre 10 and ratio 2 give 50.
void ModelRender::scaleByRatio(const Vector3D<float> &r, const Vector3D<float> &newScale, const Vector3D<float> *centre)
{
    modelMatrix *= diagonal4(r.x, r.y, r.z);
    scale = newScale;
    // Keeps the scale inside rotationMatrix, so that installRotationMatrix does not lose it at the
    // next turn.
    rotationMatrix = modelMatrix.GetMatrix3();
    const Vector3D<float> oldPosition = position;
    if (centre) {
        const Vector3D<float> diff = position - *centre;
        position = Vector3D<float>(static_cast<float>(static_cast<double>(r.x) * diff.x) + centre->x,
                                   static_cast<float>(static_cast<double>(r.y) * diff.y) + centre->y,
                                   static_cast<float>(static_cast<double>(r.z) * diff.z) + centre->z);
    }
    updateGLMatAndBoundingBox(false);
    // This leaves the middle of the box in place, so a changed position needs the shift that
    // follows.
    midScaleBox(r);
    if (centre)
        shiftBox(position - oldPosition);
    else
        centreFromBox();
}

namespace {
// Ratio and new factors of an increment edit; false when a factor would not
// stay finite and positive.
bool incrementRatio(const Vector3D<float> &s, float dx, float dy, float dz, Vector3D<float> &r, Vector3D<float> &ns)
{
    // Scale 2 with dx = 1 gives the new factor 3 and the ratio 1.5. With dx = -2 the factor would
    // be 0, and the whole edit is refused, the other axes included.
    ns = Vector3D<float>(s.x + dx, s.y + dy, s.z + dz);
    r = Vector3D<float>(ns.x / s.x, ns.y / s.y, ns.z / s.z);
    for (int i = 0; i < 3; ++i)
        if (!usableFactor(ns[i]) || !usableFactor(r[i]))
            return false;
    return true;
}

bool ratioFactors(const Vector3D<float> &s, const Vector3D<float> &r, Vector3D<float> &ns)
{
    // Here the ratio is given and the total follows: scale 2 with ratio 1.5 gives 3.
    ns = Vector3D<float>(s.x * r.x, s.y * r.y, s.z * r.z);
    for (int i = 0; i < 3; ++i)
        if (!usableFactor(ns[i]) || !usableFactor(r[i]))
            return false;
    return true;
}
} // namespace

// Takes increments to the factors, not factors: 0.5 turns scale 1 into 1.5. A refused edit changes
// nothing and is not reported.
void ModelRender::scaleModel(float dx, float dy, float dz)
{
    Vector3D<float> r, ns;
    if (incrementRatio(scale, dx, dy, dz, r, ns))
        scaleByRatio(r, ns, nullptr);
}

void ModelRender::scaleModel(float dx, float dy, float dz, Vector3D<float> centre)
{
    Vector3D<float> r, ns;
    if (incrementRatio(scale, dx, dy, dz, r, ns))
        scaleByRatio(r, ns, &centre);
}

// Takes multipliers, so 1 leaves an axis as it is.
void ModelRender::scaleModelRatio(float rx, float ry, float rz)
{
    const Vector3D<float> r(rx, ry, rz);
    Vector3D<float> ns;
    if (ratioFactors(scale, r, ns))
        scaleByRatio(r, ns, nullptr);
}

void ModelRender::scaleModelRatio(float rx, float ry, float rz, Vector3D<float> centre)
{
    const Vector3D<float> r(rx, ry, rz);
    Vector3D<float> ns;
    if (ratioFactors(scale, r, ns))
        scaleByRatio(r, ns, &centre);
}

void ModelRender::resetPosition()
{
    installRotationMatrix();
    const Vector3D<float> old = position;
    position = Vector3D<float>();
    updateGLMatAndBoundingBox(false);
    // Moves the box back by the position just given up.
    shiftBox(-old);
}

void ModelRender::resetRotation()
{
    globalRotation = Vector3D<float>();
    rotation = Vector3D<float>();
    const Vector3D<float> s = scale;
    // Scaling counts from the current factors, so they go to 1 before the saved ones are put back:
    // 2.5 returns as 1 + 1.5. Otherwise they would be applied on top of themselves.
    scale = Vector3D<float>(1.0f, 1.0f, 1.0f);
    rotationMatrix.SetIdentity();
    modelMatrix.SetIdentity();
    scaleModel(s.x - 1.0f, s.y - 1.0f, s.z - 1.0f);
}

void ModelRender::resetScale()
{
    scale = Vector3D<float>(1.0f, 1.0f, 1.0f);
    rotationMatrix.SetIdentity();
    modelMatrix.SetIdentity();
    // The old matrix had the scale mixed in, so the rotation is rebuilt from the stored angles
    // instead.
    setModelRotationFromEuler(rotation.x, rotation.y, rotation.z);
}

// Clears the placement but leaves innerPosition, so the mesh stays centred.
void ModelRender::resetModel()
{
    position = Vector3D<float>();
    rotation = Vector3D<float>();
    scale = Vector3D<float>(1.0f, 1.0f, 1.0f);
    rotationMatrix.SetIdentity();
    globalRotation = Vector3D<float>();
    modelMatrix.SetIdentity();
    updateGLMatAndBoundingBox(true);
}

void ModelRender::resetRotation1()
{
    globalRotation = Vector3D<float>();
    scale = Vector3D<float>(1.0f, 1.0f, 1.0f);
    rotation = Vector3D<float>();
    modelMatrix.SetIdentity();
}

namespace {
Matrix3<double> eulerMatrix(const Vector3D<float> &a)
{
    // The rightmost factor acts first: x, then y, then z, each about a fixed world axis.
    return (worldAxisRotation(2, a.z) * worldAxisRotation(1, a.y)) * worldAxisRotation(0, a.x);
}
} // namespace

void ModelRender::setModelRotationFromEuler(float x, float y, float z)
{
    const Vector3D<float> angles(wrapOnce(x), wrapOnce(y), wrapOnce(z));
    rotationMatrix = eulerMatrix(angles);
    installRotationMatrix();
    // Stores the angles as entered; deriving them from the matrix could give a different set for
    // the same rotation.
    rotation = angles;
    const Vector3D<float> s = scale;
    // The new matrix is a pure rotation, so the scale has to be applied again, starting from 1.
    scale = Vector3D<float>(1.0f, 1.0f, 1.0f);
    scaleModel(s.x - 1.0f, s.y - 1.0f, s.z - 1.0f);
    updateGLMatAndBoundingBox(true);
}

// Adds to the Euler angles, which is not the same as a further turn about a world axis.
void ModelRender::setModelRotationFromEulerDelta(float dx, float dy, float dz)
{
    setModelRotationFromEuler(rotation.x + dx, rotation.y + dy, rotation.z + dz);
}

void ModelRender::setModelFromPosRotScale(const Vector3D<float> &p, const Vector3D<float> &r, const Vector3D<float> &s)
{
    resetModel();
    position = p;
    rotation = r;
    scale = s;
    rotationMatrix = eulerMatrix(r);
    installRotationMatrix();
    // From the right, so the scale acts before the rotation, along the model's own axes. These
    // factors do not pass usableFactor.
    modelMatrix *= diagonal4(s.x, s.y, s.z);
    rotationMatrix = modelMatrix.GetMatrix3();
    updateGLMatAndBoundingBox(true);
    // The corners are placed first, since the box is then measured from them.
    transformVertices();
    makeBoundingBoxTransformed(&boundingBox);
    centreFromBox();
}

// Takes the matrix as given; r and s are merely recorded and have to agree with it.
void ModelRender::setModelFromPosRotScale(const Vector3D<float> &p, const Vector3D<float> &r, const Vector3D<float> &s,
                                          const Matrix4<double> &m)
{
    resetModel();
    position = p;
    rotation = r;
    scale = s;
    modelMatrix = m;
    rotationMatrix = modelMatrix.GetMatrix3();
    updateGLMatAndBoundingBox(true);
    transformVertices();
    makeBoundingBoxTransformed(&boundingBox);
    centreFromBox();
}

// Looks for two directions: first the one from the lowest corner that rises least, then, with that
// one turned, the one that rises least beside it. All this works on a local matrix and point list,
// so a false return leaves the placement as it was.
bool ModelRender::layFlat()
{
    const int count = 3 * faceCount;
    if (!mesh || count <= 0)
        return false;
    // Divides the scale back out of the matrix, so scale must not contain a zero.
    Matrix4<double> a = modelMatrix * diagonal4(1.0 / scale.x, 1.0 / scale.y, 1.0 / scale.z);
    a = a.Transposed();

    std::vector<Vector3D<float>> points(static_cast<size_t>(count));
    transformTempVertices(points.data(), a);
    Vector3D<float> low = FindMinElement<Vector3D<float>, float>(points.data(), count, 2);

    double best = 1.0;
    Vector3D<float> steepest;
    bool found = false;
    for (const Vector3D<float> &p : points) {
        const Vector3D<float> d = p - low;
        const float len = d.Length();
        // Corners closer than 5 are passed over, as a short step gives a poor direction; it also
        // keeps the lowest corner itself out of the division.
        if (len < 5.0f)
            continue;
        // The sine of the rise: a step (6, 0, 8) has length 10 and gives 0.8, while (8, 0, 6)
        // gives 0.6 and wins. Starting at 1 leaves out a vertical step. Despite its name, steepest
        // ends as the flattest one.
        const double t = static_cast<double>(d.z) / len;
        if (t < best) {
            best = t;
            steepest = d;
            found = true;
        }
    }
    if (!found)
        return false;

    Matrix4<double> turn;
    // First the heading about z, then the rise about y; asin turns best back into its angle.
    turn.SetMatrix3(
        worldAxisRotationRadians(2, std::atan2(static_cast<double>(steepest.y), static_cast<double>(steepest.x))));
    a *= turn;
    turn.SetIdentity();
    turn.SetMatrix3(worldAxisRotationRadians(1, std::asin(best)));
    a *= turn;

    transformTempVertices(points.data(), a);
    low = FindMinElement<Vector3D<float>, float>(points.data(), count, 2);
    double best2 = 1.0;
    Vector3D<float> steepest2;
    found = false;
    for (const Vector3D<float> &p : points) {
        const Vector3D<float> d = p - low;
        // The remaining roll is about x and does not change x, so the distance is taken in y and z
        // alone.
        const float len = std::sqrt(d.y * d.y + d.z * d.z);
        if (len < 5.0f)
            continue;
        const double t = static_cast<double>(d.z) / len;
        if (t < best2) {
            best2 = t;
            steepest2 = d;
            found = true;
        }
    }
    if (!found)
        return false;

    // The side on which the corner lies, the sign of y, decides which way to roll.
    const double psi = steepest2.y < 0.0f ? std::asin(best2) : -std::asin(best2);
    Matrix4<double> roll;
    roll.m[5] = std::cos(psi);
    roll.m[6] = std::sin(psi);
    roll.m[9] = -std::sin(psi);
    roll.m[10] = std::cos(psi);
    a *= roll;

    rotationMatrix = a.GetMatrix3() * rotationMatrix;
    modelMatrix.SetMatrix3(rotationMatrix);
    const Vector3D<double> e = Quaternion<double>::Mat3x3ToEuler(rotationMatrix);
    rotation = Vector3D<float>(static_cast<float>(e.x * radiansToDegrees), static_cast<float>(e.y * radiansToDegrees),
                               static_cast<float>(e.z * radiansToDegrees));
    updateGLMatAndBoundingBox(false);
    // The box is measured afresh from the placed corners, as a turn cannot be patched into it.
    transformVertices();
    makeBoundingBoxTransformed(&boundingBox);
    centreFromBox();
    return true;
}

// The caller owns the result. GL buffers are not copied, so the copy shares none with this model.
// Without full, the selection, update flags, cached sequences and scissor plane stay as
// constructed.
ModelRender *ModelRender::clone(bool full, ModelMesh *newMesh) const
{
    ModelRender *c = new ModelRender();
    c->transformedVertices = transformedVertices;
    c->position = position;
    c->rotation = rotation;
    c->scale = scale;
    c->rotationMatrix = rotationMatrix;
    c->modelMatrix = modelMatrix;
    c->globalRotation = globalRotation;
    c->innerPosition = innerPosition;
    c->glModelMatrix = glModelMatrix;
    c->orignBoundingBox = orignBoundingBox;
    c->boundingBox = boundingBox;
    c->faceCount = faceCount;
    c->vertexCount = vertexCount;
    // A given newMesh is taken over, not copied. It has to match the corners and counts copied
    // above.
    c->mesh = newMesh ? newMesh : (mesh ? mesh->Clone() : nullptr);
    pillarManager.clone(&c->pillarManager);
    c->modelCenter = modelCenter;
    c->filename = filename;
    for (int i = 0; i < 3; ++i) {
        c->clipPlaneEnabled[i] = clipPlaneEnabled[i];
        c->clipPlaneReversed[i] = clipPlaneReversed[i];
        c->clipPlaneEquation[i] = clipPlaneEquation[i];
    }
    c->clipPlanePos = clipPlanePos;
    c->extruder = extruder;
    if (extensionTail && extensionTailLen > 0) {
        // Each model frees its own tail with delete[], so the bytes are copied and not shared.
        c->extensionTail = new char[static_cast<size_t>(extensionTailLen)];
        std::memcpy(c->extensionTail, extensionTail, static_cast<size_t>(extensionTailLen));
        c->extensionTailLen = extensionTailLen;
    }
    for (int i = 0; i < 4; ++i)
        c->scissorPoints[i] = scissorPoints[i];
    c->scissorRotation = scissorRotation;
    c->scissorPos = scissorPos;
    if (full) {
        c->selected = selected;
        c->selectionOrder = selectionOrder;
        c->transformUpdate = transformUpdate;
        c->meshUpdate = meshUpdate;
        c->vertexSequence = vertexSequence;
        c->normalSequence = normalSequence;
        c->scissorPlane = scissorPlane;
        for (int i = 0; i < 3; ++i)
            c->scissorScreenAxes[i] = scissorScreenAxes[i];
    }
    return c;
}
