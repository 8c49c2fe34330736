/*
 * Answers position questions about integer paths: spikes, containment, nearest and left-most
 * vertices, the point beside a corner, and the shorter way between two points on an outline. The
 * gap search first projects both points onto edges with FindClosetPolygonPt, then sums edge
 * lengths in both directions with walkAlong. Containment in a set, the projection and the walks
 * poll the slicing flag and give up when it is cleared, so their results mean little after a stop.
 * Vertex indices are zero-based and -1 means nothing was found.
 */
#include "PolygonLocate.h"
#include "PointHelpers.h"
#include "SliceRunFlag.h"
#include <limits>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {
bool keepRunning() { return SliceRunFlag::sliceFlag.load(); }
} // namespace

bool checkTriangle(const IntPoint &a, const IntPoint &b, const IntPoint &c)
{
    const IntPoint u = PtDiffVector(b, a);
    const IntPoint v = PtDiffVector(c, b);
    // Opposite directions make the dot product equal minus the product of the lengths: u = (10,0)
    // and v = (-4,0) give -40 on both sides. A zero-length edge gives 0 on both.
    return PtDotVector(u, v) == -(PtLength(u) * PtLength(v));
}

bool InsidePolygon(IntPoint point, const Path &path)
{
    if (path.empty())
        return false;
    bool inside = false;
    IntPoint prev = path.back();
    for (const IntPoint &cur : path) {
        // Horizontal edges match neither case, so the division below never has a zero divisor.
        if ((prev.Y <= point.Y && point.Y < cur.Y) || (cur.Y < point.Y && point.Y <= prev.Y)) {
            // X of the edge at the point's height, multiplied before dividing. For the edge
            // (0,0)-(10,10) and point (3,5) it is 5; as 3 <= 5, the crossing lies to the right and
            // flips the state.
            const long long x = prev.X + (cur.X - prev.X) * (point.Y - prev.Y) / (cur.Y - prev.Y);
            if (point.X <= x)
                inside = !inside;
        }
        prev = cur;
    }
    return inside;
}

bool InsidePolygon(IntPoint point, const Paths &polys)
{
    if (!keepRunning() || polys.empty())
        return false;
    if (!InsidePolygon(point, polys.front()))
        return false;
    for (size_t i = 1; i < polys.size(); ++i) {
        // A stop also returns false, so false alone does not prove the point is outside.
        if (!keepRunning())
            return false;
        if (InsidePolygon(point, polys[i]))
            return false;
    }
    return true;
}

void PolyNearestPt(const Path &path, const IntPoint &point, int &index, long long &dist2)
{
    index = -1;
    dist2 = std::numeric_limits<long long>::max();
    for (size_t i = 0; i < path.size(); ++i) {
        const long long d = PtSquare(PtDiffVector(path[i], point));
        // Strict comparison keeps the first of equally near vertices. An empty path leaves index
        // -1 and the maximum distance.
        if (d < dist2) {
            dist2 = d;
            index = static_cast<int>(i);
        }
    }
}

IntPoint NearestPtToPoly(const IntPoint &point, const Path &path)
{
    // Returned unchanged when the path is empty.
    IntPoint best = point;
    bool found = false;
    float bestDist = 0;
    for (const IntPoint &p : path) {
        // The subtraction is done in integers, so only the offset, not the full coordinate, is
        // rounded to float.
        const float dx = static_cast<float>(p.X - point.X), dy = static_cast<float>(p.Y - point.Y);
        const float d = dx * dx + dy * dy;
        if (!found || d < bestDist) {
            found = true;
            bestDist = d;
            best = p;
        }
    }
    return best;
}

void GetLeftMostPt(const Path &path, int &index, IntPoint &pt)
{
    // A negative index also marks that no vertex has been taken yet, so the (0, 0) placeholder
    // never competes. Among equal X values the first vertex wins.
    index = -1;
    pt = IntPoint(0, 0);
    for (size_t i = 0; i < path.size(); ++i)
        if (index < 0 || path[i].X < pt.X) {
            index = static_cast<int>(i);
            pt = path[i];
        }
}

IntPoint GetLeftMostPt(const Path &path)
{
    int index;
    IntPoint pt;
    GetLeftMostPt(path, index, pt);
    return pt;
}

void GetLeftMostPt(const Paths &polys, int &pathIndex, int &index, IntPoint &pt)
{
    pathIndex = -1;
    index = -1;
    pt = IntPoint(0, 0);
    for (size_t i = 0; i < polys.size(); ++i) {
        int vi;
        IntPoint p;
        GetLeftMostPt(polys[i], vi, p);
        // Skips empty paths, whose placeholder (0, 0) could otherwise beat real vertices with
        // positive X.
        if (vi < 0)
            continue;
        if (pathIndex < 0 || p.X < pt.X) {
            pathIndex = static_cast<int>(i);
            index = vi;
            pt = p;
        }
    }
}

IntPoint GetLeftMostPt(const Paths &polys)
{
    int pathIndex, index;
    IntPoint pt;
    GetLeftMostPt(polys, pathIndex, index, pt);
    return pt;
}

IntPoint GetBoundaryPt(int pathIndex, int index, const Paths &polys)
{
    // Both indices must be valid; no bounds are checked here.
    const Path &path = polys[pathIndex];
    const int n = static_cast<int>(path.size());
    const IntPoint cur = path[index];
    const IntPoint prev = path[index <= 0 ? n - 1 : index - 1];
    const IntPoint next = path[index >= n - 1 ? 0 : index + 1];
    // Both edge directions are scaled to 1000 before the left turn, so they weigh equally and
    // their sum points along the corner's bisector.
    const IntPoint na = PtCrossZ(PtNormal(PtDiffVector(cur, prev), 1000));
    const IntPoint nb = PtCrossZ(PtNormal(PtDiffVector(next, cur), 1000));
    // For (0,0), (1000,0), (1000,1000) at the middle vertex, the normals (0,1000) and (-1000,0)
    // sum to (-1000,1000), scaled to (-141,141), giving (859,141). Where the path turns straight
    // back they cancel, and the vertex itself is returned.
    return PtAddVector(cur, PtNormal(PtAddVector(na, nb), 200));
}

void FindClosetPolygonPt(const IntPoint &point, const Paths &polys, IntPoint &foot, int &pathIndex, int &index)
{
    if (!keepRunning())
        return;
    if (polys.empty()) {
        pathIndex = -1;
        return;
    }
    for (size_t pi = 0; pi < polys.size(); ++pi) {
        if (pi > 0 && !keepRunning())
            return;
        const Path &path = polys[pi];
        if (path.empty())
            continue;
        const size_t n = path.size();
        for (size_t k = 0; k < n; ++k) {
            if (!keepRunning())
                return;
            const IntPoint &prev = path[k == 0 ? n - 1 : k - 1];
            const IntPoint &cur = path[k];
            const IntPoint edge = PtDiffVector(cur, prev);
            const long long len = PtLength(edge);
            // Skips repeated points and unit edges, which also keeps the divisions by len away
            // from zero.
            if (len <= 1)
                continue;
            // Distance along the edge from prev to the foot. For the edge (0,0)-(1000,0) and point
            // (300,50), t = 300000 / 1000 = 300, so the foot is (300,0).
            const long long t = PtDotVector(edge, PtDiffVector(point, prev)) / len;
            if (t < 0)
                continue;
            const IntPoint f = PtAddVector(prev, PtDivide(PtMultiple(edge, t), len));
            if (WithInCube2D(PtDiffVector(f, point), 100)) {
                // The first edge that qualifies wins, even if a later one is nearer.
                foot = f;
                pathIndex = static_cast<int>(pi);
                index = static_cast<int>(k);
                return;
            }
        }
    }
    // Only pathIndex reports the failure; foot and index keep the caller's values.
    pathIndex = -1;
}

namespace {
// Sum of the edge lengths from vertex `from` along the path to vertex `to`.
// False when the slicing run stopped on the way.
bool walkAlong(const Path &path, int from, int to, long long &length)
{
    const int n = static_cast<int>(path.size());
    // Adds to the length passed in, and adds nothing when from equals to. Both must be valid
    // vertex indices, or the loop would not meet its end.
    for (int k = from; k != to; k = (k + 1) % n) {
        if (!keepRunning())
            return false;
        length += PtLength(PtDiffVector(path[(k + 1) % n], path[k]));
    }
    return true;
}
} // namespace

void FindPolygonGap(IntPoint p1, IntPoint p2, const Paths &polys, long long &distance, int &pathIndex, int &index1,
                    int &index2, bool &forward)
{
    if (!keepRunning())
        return;
    IntPoint foot1, foot2;
    // Preset because the search writes nothing when the run is stopped.
    int path1 = -1, path2 = -1, edge1 = -1, edge2 = -1;
    FindClosetPolygonPt(p1, polys, foot1, path1, edge1);
    FindClosetPolygonPt(p2, polys, foot2, path2, edge2);
    if (!keepRunning())
        return;
    distance = 0;
    forward = true;
    if (path1 < 0 || path1 != path2) {
        distance = -1;
        return;
    }
    pathIndex = path1;
    index1 = edge1;
    index2 = edge2;
    if (edge1 == edge2) {
        distance = PtLength(PtDiffVector(p1, p2));
        return;
    }
    const Path &path = polys[path1];
    const int n = static_cast<int>(path.size());
    // Edge k runs from vertex k - 1 to vertex k, so a forward walk enters edge2 at this vertex.
    // Adding n wraps edge 0 to the last vertex.
    const int before2 = (edge2 - 1 + n) % n;
    const int before1 = (edge1 - 1 + n) % n;

    // On the square (0,0), (1000,0), (1000,1000), (0,1000), with p1 = (400,0) on edge 1 and p2 =
    // (1000,300) on edge 2, ahead is 600 + 0 + 300 = 900 and back is 700 + 2000 + 400 = 3100.
    long long ahead = PtLength(PtDiffVector(path[edge1], p1));
    if (!walkAlong(path, edge1, before2, ahead))
        return;
    ahead += PtLength(PtDiffVector(p2, path[before2]));

    long long back = PtLength(PtDiffVector(path[edge2], p2));
    if (!walkAlong(path, edge2, before1, back))
        return;
    back += PtLength(PtDiffVector(p1, path[before1]));

    // Equal lengths choose the backward walk.
    if (ahead < back) {
        distance = ahead;
    } else {
        forward = false;
        distance = back;
    }
}
