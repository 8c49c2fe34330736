// The earlier cut: world-space splitting on pointer soups, without caps.
// Crossing points are shared through the intersection cache, so the two
// faces on either side of a crossed edge use the same point object.
#include "model/ModelCutter.h"

#include <cmath>

namespace {

using V = Vector3D<float>;

// Coordinates are widened to double before the subtraction, so neither the differences nor their
// squares are rounded to float.
double squaredDistance(const V &a, const V &b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Called once a cut is known to produce output, so the other outcomes leave a null slot null. A
// mesh created here passes to the caller, who must delete it; one already in the slot is reused,
// and Construct empties it first.
ModelMesh *outputMesh(ModelMesh **slot, const ModelMesh *src)
{
    if (!*slot)
        *slot = new ModelMesh(src->GetWeldThreadhold());
    return *slot;
}

} // namespace

// The plane value is a true distance only for a unit normal, so the tolerance scales with the
// normal's length. With normal (0,0,2) and w -10, a point at z 6 gives 2, although it lies 1 from
// the plane.
int PointOnPlane(const Vector3D<float> &p, const Vector4D<double> &plane)
{
    const double s = plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
    if (std::fabs(s) < 1e-6)
        return 0;
    return s > 0 ? 1 : -1;
}

// The key is the ordered pair (i, j), so both faces on an edge must ask with the same end first;
// CheckCutEdge ensures this by passing the negative end first. The key holds vertex numbers alone,
// which is why the cache must be emptied before another mesh or plane is cut.
Vector3D<float> *ModelCutter::GetIntersectPt(const Vector3D<float> &p, const Vector3D<float> &q, int i, int j)
{
    const auto key = std::make_pair(i, j);
    const auto it = intersectionCache.find(key);
    if (it != intersectionCache.end())
        return it->second;
    const double divisor =
        cutPlane.x * (double(q.x) - p.x) + cutPlane.y * (double(q.y) - p.y) + cutPlane.z * (double(q.z) - p.z);
    double t = 0.0;
    // An edge almost parallel to the plane keeps t at 0 and yields p, avoiding a division by
    // nearly zero. Otherwise, with plane z = 5, p at z 2 and q at z 6, the divisor is 4 and t is 3
    // / 4, which lands on z 5.
    if (std::fabs(divisor) >= 1e-6)
        t = -(cutPlane.x * p.x + cutPlane.y * p.y + cutPlane.z * p.z + cutPlane.w) / divisor;
    V *point = new V(p + (q - p) * static_cast<float>(t));
    intersectionCache[key] = point;
    return point;
}

// Adds the edge's start p1 and any crossing, but not p2, which the call for the next edge adds as
// its own start. Calling it for the three edges in order therefore gives two polygons in the
// face's winding. The result is the point where the plane meets this edge, counting p1 but not p2,
// or null.
Vector3D<float> *ModelCutter::CheckCutEdge(Vector3D<float> *p1, Vector3D<float> *p2, int i1, int i2,
                                           std::vector<Vector3D<float> *> &negative,
                                           std::vector<Vector3D<float> *> &positive)
{
    const int s1 = PointOnPlane(*p1, cutPlane);
    const int s2 = PointOnPlane(*p2, cutPlane);
    if (s1 <= 0)
        negative.push_back(p1);
    if (s1 >= 0)
        positive.push_back(p1);
    // The product is negative only for ends strictly on opposite sides; an end on the plane needs
    // no new point.
    if (s1 * s2 < 0) {
        V *point = s1 < 0 ? GetIntersectPt(*p1, *p2, i1, i2) : GetIntersectPt(*p2, *p1, i2, i1);
        negative.push_back(point);
        positive.push_back(point);
        return point;
    }
    return s1 == 0 ? p1 : nullptr;
}

// Takes the polygon by value because it is consumed, one corner per round, until three remain.
// Fewer than three corners add nothing, which drops the sliver left on the far side by a face that
// only touches the plane.
void ModelCutter::AddTriangleToMesh(std::vector<Vector3D<float> *> polygon, std::vector<Vector3D<float> *> &list)
{
    while (polygon.size() >= 4) {
        const std::size_t n = polygon.size();
        std::size_t chosen = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const V &prev = *polygon[(k + n - 1) % n], &here = *polygon[k], &next = *polygon[(k + 1) % n];
            const double sides = std::sqrt(squaredDistance(here, prev)) + std::sqrt(squaredDistance(here, next));
            // The test on sides prevents a division by zero when a corner coincides with both
            // neighbours. The last corner that passes is chosen, or corner 0 if none does, so a
            // corner is removed each round and the loop ends.
            if (sides > 0.0 && squaredDistance(prev, next) / sides < 1.99)
                chosen = k;
        }
        list.push_back(polygon[(chosen + n - 1) % n]);
        list.push_back(polygon[chosen]);
        list.push_back(polygon[(chosen + 1) % n]);
        polygon.erase(polygon.begin() + static_cast<long>(chosen));
    }
    if (polygon.size() == 3)
        list.insert(list.end(), polygon.begin(), polygon.end());
}

// For corner A below the plane and B, C above, the negative polygon is A, AB, CA (one triangle)
// and the positive one is AB, B, C, CA (two triangles). Corners are copied per face, so
// neighbouring faces share only their crossing points.
bool ModelCutter::SplitBuffers(const ModelMesh *mesh, std::vector<Vector3D<float> *> &negative,
                               std::vector<Vector3D<float> *> &positive, std::vector<Vector3D<float> *> &cutEdges,
                               std::vector<Vector3D<float> *> &allocated)
{
    const std::vector<V> &vertices = *mesh->GetVerticesVecPtr();
    for (const TriangleFace &face : *mesh->GetFacesVecPtr()) {
        if (!keepRunning())
            return false;
        V *c[3];
        bool valid = true;
        for (int k = 0; k < 3; ++k)
            valid = valid && face.index[k] >= 0 && static_cast<std::size_t>(face.index[k]) < vertices.size();
        if (!valid)
            continue;
        for (int k = 0; k < 3; ++k) {
            c[k] = new V(toWorld(vertices[static_cast<std::size_t>(face.index[k])]));
            // Recorded at once, so the caller can free the corners even when the loop stops early.
            allocated.push_back(c[k]);
        }
        // A face lying in the plane goes whole to both sides. Leaving here keeps it from adding a
        // cut edge, which the three edge calls would otherwise report.
        if (PointOnPlane(*c[0], cutPlane) == 0 && PointOnPlane(*c[1], cutPlane) == 0 &&
            PointOnPlane(*c[2], cutPlane) == 0) {
            negative.insert(negative.end(), c, c + 3);
            positive.insert(positive.end(), c, c + 3);
            continue;
        }
        std::vector<V *> negPoly, posPoly;
        V *r01 = CheckCutEdge(c[0], c[1], face.index[0], face.index[1], negPoly, posPoly);
        V *r12 = CheckCutEdge(c[1], c[2], face.index[1], face.index[2], negPoly, posPoly);
        V *r20 = CheckCutEdge(c[2], c[0], face.index[2], face.index[0], negPoly, posPoly);
        AddTriangleToMesh(negPoly, negative);
        AddTriangleToMesh(posPoly, positive);
        // Entries are added in pairs, the two ends of a segment in the plane. With corners 0 and 1
        // on the plane and 2 off it, r01 and r12 are those corners and r20 is null, so the pair is
        // corner 0, corner 1.
        if (r01 && r12)
            cutEdges.insert(cutEdges.end(), {r01, r20 ? r20 : r12});
        else if (r12)
            cutEdges.insert(cutEdges.end(), {r12, r20 ? r20 : r12});
        else if (r01 && r20)
            cutEdges.insert(cutEdges.end(), {r01, r20});
    }
    return true;
}

// Must run after the output meshes are built, since the triangle lists point at these same objects
// and dangle afterwards.
void ModelCutter::releasePoints(std::vector<Vector3D<float> *> &allocated)
{
    for (V *p : allocated)
        delete p;
    allocated.clear();
    for (auto &entry : intersectionCache)
        delete entry.second;
    intersectionCache.clear();
}

void ModelCutter::MakeNewMesh(ModelMesh *out, const std::vector<Vector3D<float> *> &corners,
                              const std::vector<Vector3D<float> *> &cutEdges)
{
    // The loops along the cut were never turned into cap faces: only the
    // side's own faces are rebuilt.
    if (!out || cutEdges.empty())
        return;
    // Passing a map makes Construct hand the corner pointers to the welder too; the map itself is
    // dropped on return.
    std::map<long long, int> pointerToVertex;
    out->Construct(corners, &pointerToVertex);
}

// After the argument check, all outcomes reach releasePoints, so no points outlive the call. The
// stop case is tested first because the lists are then incomplete and say nothing about sides.
CutStatus ModelCutter::Cut(const ModelMesh *mesh, ModelMesh **first, ModelMesh **second)
{
    if (!mesh || !first || !second)
        return CutStatus::InvalidInput;
    std::vector<V *> negative, positive, cutEdges, allocated;
    CutStatus status = CutStatus::CutMade;
    if (!SplitBuffers(mesh, negative, positive, cutEdges, allocated))
        status = CutStatus::Stopped;
    else if (negative.empty() && positive.empty())
        status = CutStatus::NoFaces;
    else if (negative.empty())
        status = CutStatus::WholeInSecond;
    else if (positive.empty())
        status = CutStatus::WholeInFirst;
    else {
        outputMesh(first, mesh)->Construct(negative, nullptr);
        outputMesh(second, mesh)->Construct(positive, nullptr);
    }
    releasePoints(allocated);
    return status;
}

// Builds from the positive list alone; the negative list serves only to decide the status.
CutStatus ModelCutter::Clip(const ModelMesh *mesh, ModelMesh **out)
{
    if (!mesh || !out)
        return CutStatus::InvalidInput;
    std::vector<V *> negative, positive, cutEdges, allocated;
    CutStatus status = CutStatus::CutMade;
    if (!SplitBuffers(mesh, negative, positive, cutEdges, allocated))
        status = CutStatus::Stopped;
    else if (negative.empty())
        status = CutStatus::WholeInSecond;
    else if (positive.empty() || cutEdges.empty())
        status = CutStatus::WholeInFirst;
    else
        MakeNewMesh(outputMesh(out, mesh), positive, cutEdges);
    releasePoints(allocated);
    return status;
}
