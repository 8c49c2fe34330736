/*
 * Cuts mesh faces with a horizontal plane and joins the resulting segments into contours. Each
 * segment end carries the id of the mesh edge or vertex it lies on, and chaining matches these
 * ids, never coordinates. All faces of a layer must therefore share one edge id map and counter,
 * and the final counter is what bounds the chaining tables. Chaining marks segments as used, so a
 * segment list serves for one pass.
 */
#include "slice/SliceTopology.h"

#include <algorithm>
#include <cstdint>
#include <utility>

using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

// An end of a crossing segment. Either vertex or edge is set, depending on whether the plane meets
// a corner or the inside of an edge; the other stays -1.
struct CutPoint
{
    IntPoint point;
    int32_t vertex = -1;
    int64_t edge = -1;
};

int edgeId(int a, int b, int &edgeCount, std::map<long long, int> &edgeIds)
{
    const long long hi = std::max(a, b);
    const long long lo = std::min(a, b);
    // The smaller id goes in the upper half and the larger in the lower, so both directions of an
    // edge give one key: 7 to 3 and 3 to 7 both give 3 * 2^32 + 7. Vertex ids must not be
    // negative, or the sign bits would spill into the other half.
    const long long key =
        static_cast<long long>(static_cast<unsigned long long>(hi) | (static_cast<unsigned long long>(lo) << 32));
    const auto it = edgeIds.find(key);
    if (it != edgeIds.end())
        return it->second;
    const int id = edgeCount++;
    edgeIds.emplace(key, id);
    return id;
}

IntPoint planePoint(const Vector3D<int> &a, const Vector3D<int> &b, int z)
{
    // Never zero, because the caller asks only for edges whose ends lie strictly on opposite sides
    // of the plane.
    const int64_t dz = static_cast<int64_t>(b.z) - a.z;
    const int64_t t = static_cast<int64_t>(z) - a.z;
    // Multiplies before dividing to keep precision, then truncates. From (0,0,0) to (100,50,30) at
    // z 10 this gives (33,16), but walking the same edge backwards gives (34,17). Neighbouring
    // faces can thus differ by a unit at a shared edge, which is why the segments are joined by
    // id.
    return IntPoint(a.x + (static_cast<int64_t>(b.x) - a.x) * t / dz, a.y + (static_cast<int64_t>(b.y) - a.y) * t / dz);
}

// Clockwise seen from above: negative signed area of the projected triangle.
bool clockwiseFromAbove(const Vector3D<int> &a, const Vector3D<int> &b, const Vector3D<int> &c)
{
    const int64_t cross = (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(c.y) - a.y) -
                          (static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(c.x) - a.x);
    return cross < 0;
}

} // namespace

bool sliceFace(const TriangleFace &face, const int &faceIndex, const std::vector<const Vector3D<int> *> &corners, int z,
               const int &zMin, const int &zMax, LayerInfo &layer, int &edgeCount, std::map<long long, int> &edgeIds)
{
    if (corners.size() < 3 || !corners[0] || !corners[1] || !corners[2])
        return false;
    // Walk the edges from the lowest corner, in face order.
    int first = 0;
    // Starting at the lowest corner means the walk meets the plane going up first and coming down
    // second, which fixes the direction of the crossing segment made at the end.
    for (int i = 0; i < 3; ++i)
        if (corners[static_cast<std::size_t>(i)]->z == zMin) {
            first = i;
            break;
        }
    const bool flat = zMin == zMax;
    // Flat faces are turned so that their outline runs counterclockwise seen from above.
    const bool reverseFlat = flat && clockwiseFromAbove(*corners[0], *corners[1], *corners[2]);

    CutPoint points[3];
    int pointCount = 0;
    int inPlaneEdges = 0;
    for (int step = 0; step < 3; ++step) {
        const int ia = (first + step) % 3;
        const int ib = (ia + 1) % 3;
        const int ic = (ia + 2) % 3;
        const Vector3D<int> &a = *corners[static_cast<std::size_t>(ia)];
        const Vector3D<int> &b = *corners[static_cast<std::size_t>(ib)];
        const int va = face.index[ia];
        const int vb = face.index[ib];
        // Requested for every edge, even one that misses the plane, so the counter grows with the
        // edges visited and not with the cuts.
        const int id = edgeId(va, vb, edgeCount, edgeIds);
        if (a.z == z && b.z == z) {
            PolygonSeg seg;
            seg.faceIndex = faceIndex;
            bool reverse = false;
            if (flat) {
                seg.kind = kSegmentFlatFace;
                reverse = reverseFlat;
            } else if (corners[static_cast<std::size_t>(ic)]->z < z) {
                seg.kind = kSegmentEdgeThirdBelow;
                // Two faces with the same winding walk a shared edge in opposite directions.
                // Reversing the one below the plane gives it the same direction as its neighbour
                // above, so the duplicate can be recognised and dropped later.
                reverse = true;
            } else {
                seg.kind = kSegmentEdgeThirdAbove;
            }
            seg.start = IntPoint(reverse ? b.x : a.x, reverse ? b.y : a.y);
            seg.end = IntPoint(reverse ? a.x : b.x, reverse ? a.y : b.y);
            seg.startVertex = reverse ? vb : va;
            seg.endVertex = reverse ? va : vb;
            layer.segments.push_back(seg);
            ++inPlaneEdges;
            continue;
        }
        // Only the starting corner of an edge is tested, so a corner lying in the plane is counted
        // once although two edges touch it.
        if (a.z == z) {
            if (pointCount < 3) {
                points[pointCount].point = IntPoint(a.x, a.y);
                points[pointCount].vertex = va;
                ++pointCount;
            }
        } else if ((a.z < z && b.z > z) || (a.z > z && b.z < z)) {
            if (pointCount < 3) {
                points[pointCount].point = planePoint(a, b, z);
                points[pointCount].edge = id;
                ++pointCount;
            }
        }
    }
    if (flat)
        return inPlaneEdges == 3;
    // A face that touches the plane with one corner, or has one edge in it, collects a single
    // point. The result is then false even though the in-plane segment has already been added to
    // the layer.
    if (pointCount != 2)
        return false;
    PolygonSeg seg;
    seg.faceIndex = faceIndex;
    seg.kind = kSegmentCrossing;
    // Runs from the descending cut to the ascending one. A neighbour with the same winding climbs
    // the edge this face descends, so its segment ends where this one starts.
    seg.start = points[1].point;
    seg.startVertex = points[1].vertex;
    seg.startEdge = points[1].edge;
    seg.end = points[0].point;
    seg.endVertex = points[0].vertex;
    seg.endEdge = points[0].edge;
    layer.segments.push_back(seg);
    return true;
}

namespace {

// In-plane segments repeated on one edge: the later of two in the same
// direction is dropped (both when of the same kind), and two flat-face
// segments in opposite directions cancel.
void dropRepeatedInPlaneSegments(std::vector<PolygonSeg> &segments)
{
    std::map<std::pair<int, int>, std::vector<std::size_t>> byEdge;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const PolygonSeg &s = segments[i];
        if (s.kind == kSegmentCrossing || s.used || s.startVertex < 0 || s.endVertex < 0)
            continue;
        // Ordering the two vertex ids puts both directions of an edge into one group.
        byEdge[std::make_pair(std::min(s.startVertex, s.endVertex), std::max(s.startVertex, s.endVertex))].push_back(i);
    }
    for (const auto &group : byEdge) {
        const std::vector<std::size_t> &list = group.second;
        for (std::size_t x = 0; x < list.size(); ++x) {
            for (std::size_t y = x + 1; y < list.size(); ++y) {
                PolygonSeg &earlier = segments[list[x]];
                PolygonSeg &later = segments[list[y]];
                // Pairs are settled in list order and a used segment takes no further part. Of
                // three segments with the same direction and kind, the first two remove each other
                // and the third survives.
                if (earlier.used || later.used)
                    continue;
                if (earlier.startVertex == later.startVertex) {
                    later.used = true;
                    if (earlier.kind == later.kind)
                        earlier.used = true;
                } else if (earlier.kind == kSegmentFlatFace && later.kind == kSegmentFlatFace) {
                    earlier.used = true;
                    later.used = true;
                }
            }
        }
    }
}

} // namespace

void makePolygonsFromSegments(std::vector<PolygonSeg> &segments, ClipperLib::Paths &closed, ClipperLib::Paths &open,
                              int edgeCount, int vertexCount)
{
    dropRepeatedInPlaneSegments(segments);
    const std::size_t edgeSlots = edgeCount > 0 ? static_cast<std::size_t>(edgeCount) * 3 : 0;
    const std::size_t vertexSlots = vertexCount > 0 ? static_cast<std::size_t>(vertexCount) : 0;
    // Segments starting at each edge or vertex, threaded through one array.
    std::vector<int> edgeHead(edgeSlots, -1), vertexHead(vertexSlots, -1), nextSame(segments.size(), -1);
    std::vector<int> vertexNext(segments.size(), -1);
    // Goes backwards because each segment is put at the head of its list; the lists then run in
    // ascending segment order, which makes the choice of the next segment predictable.
    for (std::size_t i = segments.size(); i-- > 0;) {
        const PolygonSeg &s = segments[i];
        if (s.used)
            continue;
        if (s.startEdge >= 0 && static_cast<std::size_t>(s.startEdge) < edgeSlots) {
            nextSame[i] = edgeHead[static_cast<std::size_t>(s.startEdge)];
            edgeHead[static_cast<std::size_t>(s.startEdge)] = static_cast<int>(i);
        }
        if (s.startVertex >= 0 && static_cast<std::size_t>(s.startVertex) < vertexSlots) {
            vertexNext[i] = vertexHead[static_cast<std::size_t>(s.startVertex)];
            vertexHead[static_cast<std::size_t>(s.startVertex)] = static_cast<int>(i);
        }
    }
    auto firstUnused = [&segments](int head, const std::vector<int> &next) {
        for (int j = head; j >= 0; j = next[static_cast<std::size_t>(j)])
            if (!segments[static_cast<std::size_t>(j)].used)
                return j;
        return -1;
    };

    // Each segment still unused starts a path and is followed forward only. An open contour
    // entered in its middle therefore comes out as separate paths.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].used)
            continue;
        // Marked before the walk so that the chain cannot pick its own first segment again; coming
        // back to it ends the walk instead.
        segments[i].used = true;
        Path path;
        path.push_back(segments[i].start);
        std::size_t cur = i;
        for (;;) {
            const PolygonSeg &s = segments[cur];
            int next = -1;
            // An end on an edge continues only with a segment starting on that edge; the vertex id
            // is consulted only when there is no edge id.
            if (s.endEdge >= 0) {
                if (static_cast<std::size_t>(s.endEdge) < edgeSlots)
                    next = firstUnused(edgeHead[static_cast<std::size_t>(s.endEdge)], nextSame);
            } else if (s.endVertex >= 0 && static_cast<std::size_t>(s.endVertex) < vertexSlots) {
                next = firstUnused(vertexHead[static_cast<std::size_t>(s.endVertex)], vertexNext);
            }
            if (next < 0)
                break;
            segments[static_cast<std::size_t>(next)].used = true;
            path.push_back(segments[static_cast<std::size_t>(next)].start);
            cur = static_cast<std::size_t>(next);
        }
        const PolygonSeg &startSeg = segments[i];
        const PolygonSeg &last = segments[cur];
        // The tests against 0 keep two unset ids from counting as a match. A closed path leaves
        // out the repeated first point: segments 1-2, 2-3 and 3-1 give three points, while 1-2 and
        // 2-3 alone give an open path of three.
        const bool returns = (last.endEdge >= 0 && last.endEdge == startSeg.startEdge) ||
                             (last.endVertex >= 0 && last.endVertex == startSeg.startVertex);
        if (!returns)
            path.push_back(last.end);
        (returns ? closed : open).push_back(std::move(path));
    }
}
