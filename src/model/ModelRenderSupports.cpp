// The model's supports in its current frame, and the ray tests against its
// faces and its pillars.
#include "ModelRender.h"

#include <algorithm>
#include <cmath>

#include "standard/IntersectTriangle.h"

namespace {
// Finds where a ray strikes the model's faces or pillars, and passes supports on for conversion to
// the model's current placement. Both searches try each triangle with rayHit and keep the smallest
// squared distance, starting from noHit. Faces are read from transformedVertices, which must be up
// to date because the search does not refresh it; pillar corners go through toWorld during the
// search. The ray has to be given in that same frame.
constexpr double noHit = 1e60;

// A hit counts only in front of the origin.
bool rayHit(const Vector3D<float> &orig, const Vector3D<float> &dir, const Vector3D<float> &a, const Vector3D<float> &b,
            const Vector3D<float> &c, double &dist2, Vector3D<float> &hit)
{
    float t = 0.0f, u = 0.0f, v = 0.0f;
    // Written as a negated comparison so that a NaN distance is refused too. On a miss dist2 and
    // hit keep their old values.
    if (!IntersectTriangle(orig, dir, a, b, c, t, u, v) || !(t > 1e-6f))
        return false;
    // t counts in lengths of dir, so the step is measured instead: dir (0, 0, 2) with t = 3 gives
    // dist2 = 36. Distances stay comparable for a dir of any length.
    const Vector3D<float> step = dir * t;
    dist2 = static_cast<double>(step.x) * step.x + static_cast<double>(step.y) * step.y +
            static_cast<double>(step.z) * step.z;
    hit = orig + step;
    return true;
}
} // namespace

void ModelRender::transformSupportsToAbsolute(PillarSupportManager::PillarSupportItem &item, bool, bool normals,
                                              float) const
{
    // The unnamed parameters are replaced by fixed values, so build and grow of the list version
    // have no effect.
    PillarSupportManager::transformSupportsToAbsolute(item, false, normals, innerPosition, position, modelMatrix, 0.0f);
}

void ModelRender::transformSupportsToAbsolute(PillarSupportManager &supports, bool build, bool normals,
                                              float grow) const
{
    for (PillarSupportManager::PillarSupportItem &item : supports.items)
        transformSupportsToAbsolute(item, build, normals, grow);
}

bool ModelRender::checkCollision(const Vector3D<float> &orig, const Vector3D<float> &dir, int &face, double &dist2,
                                 Vector3D<float> &hit, int skipFace) const
{
    face = -1;
    dist2 = noHit;
    if (!mesh || mesh->GetFaceNum() <= 0)
        return false;
    // Limits the loop to faces whose three corners are present: 36 corners allow 12 faces. On
    // equal distances the lower face number stays.
    const int count = std::min<int>(faceCount, static_cast<int>(transformedVertices.size() / 3));
    for (int i = 0; i < count; ++i) {
        if (i == skipFace)
            continue;
        double d2 = 0.0;
        Vector3D<float> p;
        if (rayHit(orig, dir, transformedVertices[3 * i], transformedVertices[3 * i + 1],
                   transformedVertices[3 * i + 2], d2, p) &&
            d2 < dist2) {
            face = i;
            dist2 = d2;
            hit = p;
        }
    }
    return face >= 0;
}

bool ModelRender::checkCollisionPillars(const Vector3D<float> &orig, const Vector3D<float> &dir, int &triangle,
                                        int &pillar, double &dist2, Vector3D<float> &hit) const
{
    // Without a hit triangle is -1 and dist2 is noHit, but pillar and hit are not written.
    triangle = -1;
    dist2 = noHit;
    bool any = false;
    for (size_t p = 0; p < pillarManager.items.size(); ++p) {
        const std::vector<Vector3D<float>> &verts = pillarManager.items[p].vertices;
        // Adding to k instead of subtracting from the unsigned size keeps empty lists and
        // incomplete last triangles out.
        for (size_t k = 0; k + 2 < verts.size(); k += 3) {
            const Vector3D<float> a = toWorld(verts[k]), b = toWorld(verts[k + 1]), c = toWorld(verts[k + 2]);
            double d2 = 0.0;
            Vector3D<float> point;
            if (rayHit(orig, dir, a, b, c, d2, point) && d2 < dist2) {
                triangle = static_cast<int>(k / 3);
                pillar = static_cast<int>(p);
                dist2 = d2;
                hit = point;
                any = true;
            }
        }
    }
    return any;
}

bool ModelRender::checkCollision(const Vector3D<float> &orig, const Vector3D<float> &dir,
                                 const Vector3D<float> &corner0, const Vector3D<float> &corner1,
                                 const Vector3D<float> &corner2, double &dist2, Vector3D<float> &hit) const
{
    // Unlike the searches, this leaves dist2 unset on a miss, so test the result first.
    return rayHit(orig, dir, corner0, corner1, corner2, dist2, hit);
}
