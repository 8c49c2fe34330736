// Geometry of one pillar: the box form, per-triangle normals and moves.
#include "PillarSupportManager.h"

#include <cmath>

void PillarSupportManager::PillarSupportItem::makeVertices(const Vector3D<float> &b, float grow)
{
    const float w = (width + grow) / 2.0f;
    const float d = (depth + grow) / 2.0f;
    const float top = b.z + height;
    const Vector3D<float> b1(b.x - w, b.y - d, b.z), b2(b.x - w, b.y + d, b.z), b3(b.x + w, b.y + d, b.z),
        b4(b.x + w, b.y - d, b.z);
    const Vector3D<float> t1(b.x - w, b.y - d, top), t2(b.x - w, b.y + d, top), t3(b.x + w, b.y + d, top),
        t4(b.x + w, b.y - d, top);
    // Corners are listed so that the cross product in makeNormals points out of the box; swapping
    // two corners of a triangle would turn its normal inward.
    vertices = {b1, b2, b3, b1, b3, b4,  // bottom
                t2, t3, b3, t2, b3, b2,  // y+
                t1, t2, b2, t1, b2, b1,  // x-
                t4, t1, b1, t4, b1, b4,  // y-
                b4, t3, t4, t3, b4, b3,  // x+
                t3, t2, t1, t1, t4, t3}; // top
}

void PillarSupportManager::PillarSupportItem::makeNormals()
{
    normals.clear();
    if (vertices.empty())
        return;
    normals.assign(vertices.size(), Vector3D<float>());
    // Each triangle gets one flat normal on its three corners. A sliver whose cross product is no
    // longer than 1e-6 keeps it undivided, which avoids dividing by zero.
    for (size_t k = 0; k + 2 < vertices.size(); k += 3) {
        const Vector3D<float> &a = vertices[k];
        Vector3D<float> n = (vertices[k + 1] - a).Cross(vertices[k + 2] - a);
        const float len = std::sqrt(n.Dot(n));
        if (len > 1e-6f)
            n /= len;
        normals[k] = normals[k + 1] = normals[k + 2] = n;
    }
}

// Moves position and, on request, the mesh; base stays, so a later rebuild around base does not
// include d.
void PillarSupportManager::PillarSupportItem::translate(const Vector3D<float> &d, bool moveVertices,
                                                        bool rebuildNormals)
{
    position += d;
    if (moveVertices)
        for (Vector3D<float> &v : vertices)
            v += d;
    if (rebuildNormals)
        makeNormals();
}
