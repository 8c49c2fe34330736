/*
 * Turns a model's raw mesh and placement into world corners, boxes and measurements. Changing the
 * placement sets transformUpdate, and transformVertices then refills the corner cache once and
 * clears it. makeBoundingBoxTransformed and getBoundingSphereRadius read that cache, so they need
 * transformVertices to have run first, while getTransformedMinZ, transformTempVertices and
 * getTransformedMesh work from the mesh itself. makeModelCenter shows the full order: placement,
 * corners, boxes, then the GL matrix.
 */
#include "ModelRender.h"

#include <algorithm>
#include <cmath>
#include <limits>

ModelRender::ModelRender() : scissorPlane(0.0, 0.0, 1.0, 0.0), scale(1.0f, 1.0f, 1.0f) {}

ModelRender::~ModelRender() { releaseVertices(); }

// Frees the mesh, which this object owns, with the data tied to it. Pointers are nulled so that a
// second call, such as the destructor's, deletes nothing twice.
void ModelRender::releaseVertices()
{
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<Vector3D<float>>().swap(transformedVertices);
    delete mesh;
    mesh = nullptr;
    delete[] extensionTail;
    extensionTail = nullptr;
    extensionTailLen = 0;
    pillarManager.clear();
}

double *ModelRender::getOpenglStyleModelMatrixPtr() { return glModelMatrix.data(); }

Vector3D<float> ModelRender::toWorld(const Vector3D<float> &raw) const
{
    // The inner offset comes before the matrix, so rotation and scale act about the shifted origin
    // rather than the raw one.
    Vector3D<float> q = raw + innerPosition;
    q.Multiple4(modelMatrix.m);
    return q + position;
}

void ModelRender::updateGLMatAndBoundingBox(bool rebuildBox)
{
    // modelMatrix is stored row by row (m[8] to m[11] form the z row), whereas OpenGL reads
    // matrices column by column.
    glModelMatrix = modelMatrix.Transposed();
    if (rebuildBox) {
        // The box is derived from the eight corners of the untransformed box, not from the mesh,
        // which is quick but can be loose: a ball of radius 1 turned 45 degrees about z gets an x
        // extent of about 1.41.
        boundingBox = orignBoundingBox;
        boundingBox.makeEmptyExtents();
        for (Vector3D<float> &c : boundingBox.corners) {
            c.Multiple4(modelMatrix.m);
            boundingBox.include(c);
        }
        // The extents gathered above lack the position, so they are restarted before the moved
        // corners are included.
        boundingBox.makeEmptyExtents();
        for (Vector3D<float> &c : boundingBox.corners) {
            c += position;
            boundingBox.include(c);
        }
        modelCenter = boundingBox.middle();
    }
    transformUpdate = true;
}

// Writes corner k of face f to slot 3 * f + k, repeating vertices that faces share. Returns at
// once when the placement hasn't changed since the last call.
void ModelRender::transformVertices()
{
    if (!transformUpdate)
        return;
    transformUpdate = false;
    if (!mesh)
        return;
    const std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    const int count = std::min<int>(faceCount, static_cast<int>(faces.size()));
    // The installers size the cache; keep it consistent if one did not.
    if (transformedVertices.size() != static_cast<size_t>(3 * faceCount))
        transformedVertices.resize(static_cast<size_t>(3 * std::max(faceCount, 0)));
    for (int f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k)
            transformedVertices[3 * f + k] = toWorld(verts[faces[f].index[k]]);
}

void ModelRender::makeBoundingBoxTransformed(BoundingBox *out) const
{
    out->makeEmptyExtents();
    const size_t count = std::min(transformedVertices.size(), static_cast<size_t>(3 * std::max(faceCount, 0)));
    for (size_t i = 0; i < count; ++i)
        out->include(transformedVertices[i]);
    out->buildCornersFromExtents();
}

void ModelRender::makeBoundingBoxOriginal(BoundingBox *out) const
{
    out->makeEmptyExtents();
    if (mesh) {
        const std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
        const int count = std::min<int>(vertexCount, static_cast<int>(verts.size()));
        for (int i = 0; i < count; ++i)
            out->include(verts[i] + innerPosition);
    }
    out->buildCornersFromExtents();
}

// Expects modelCenter to hold the centre in raw mesh coordinates. Its negative becomes the inner
// offset: with centre (10,20,5), raw vertex (12,20,5) moves to (2,0,0) before the matrix applies.
void ModelRender::makeModelCenter()
{
    position = Vector3D<float>();
    innerPosition = -modelCenter;
    transformUpdate = true;
    // The corners must be refreshed here because the next line measures the world box from them.
    transformVertices();
    makeBoundingBoxTransformed(&boundingBox);
    makeBoundingBoxOriginal(&orignBoundingBox);
    modelCenter = orignBoundingBox.middle();
    // Passing false keeps the box just measured from the vertices instead of replacing it with the
    // looser corner-based one.
    updateGLMatAndBoundingBox(false);
    meshUpdate = true;
}

Vector3D<float> ModelRender::getModelCenter()
{
    modelCenter = boundingBox.middle();
    return modelCenter;
}

// Largest distance from c to a cached world corner, or 0 when the cache is empty.
double ModelRender::getBoundingSphereRadius(Vector3D<float> c) const
{
    float best = 0.0f;
    for (const Vector3D<float> &v : transformedVertices) {
        const float d = std::sqrt((v - c).LengthSquared());
        if (d > best)
            best = d;
    }
    return best;
}

// Lowest world z, or the largest float when there is no mesh or face.
float ModelRender::getTransformedMinZ() const
{
    float best = std::numeric_limits<float>::max();
    if (!mesh)
        return best;
    const std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    const int count = std::min<int>(faceCount, static_cast<int>(faces.size()));
    const double *m = modelMatrix.m;
    for (int f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k) {
            const Vector3D<float> q = verts[faces[f].index[k]] + innerPosition;
            // Only the z row is evaluated. With an identity matrix, raw z 2, inner offset -5 and
            // position 10 the result is 7.
            const float z = static_cast<float>(m[8] * q.x + m[9] * q.y + m[10] * q.z + m[11]) + position.z;
            if (z < best)
                best = z;
        }
    return best;
}

// Size along the model's own axes, so rotation has no effect: 20 wide at scale 1.5 gives 30.
Vector3D<float> ModelRender::getModelSize() const
{
    return Vector3D<float>(std::fabs(orignBoundingBox.maxX - orignBoundingBox.minX) * scale.x,
                           std::fabs(orignBoundingBox.maxY - orignBoundingBox.minY) * scale.y,
                           std::fabs(orignBoundingBox.maxZ - orignBoundingBox.minZ) * scale.z);
}

// Previews the corners under another matrix without touching the cache. The caller must provide
// room for three entries per face; without a mesh, nothing is written.
void ModelRender::transformTempVertices(Vector3D<float> *out, const Matrix4<double> &m) const
{
    if (!mesh)
        return;
    const std::vector<Vector3D<float>> &verts = *mesh->GetVerticesVecPtr();
    const std::vector<TriangleFace> &faces = *mesh->GetFacesVecPtr();
    const int count = std::min<int>(faceCount, static_cast<int>(faces.size()));
    // Only the 3x3 part of m is used; the translation comes from this model's position.
    const Matrix3<double> linear = m.GetMatrix3();
    for (int f = 0; f < count; ++f)
        for (int k = 0; k < 3; ++k)
            out[3 * f + k] = linear * (verts[faces[f].index[k]] + innerPosition) + position;
}

void ModelRender::getTransformedMesh(ModelMesh *out) const
{
    if (!out || !mesh)
        return;
    *out = *mesh;
    // Applies the placement to the copy, so the raw mesh stays in its own frame.
    out->Transform(modelMatrix, position, innerPosition);
}
