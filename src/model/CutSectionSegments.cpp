// Segments of one face on the cut plane.
#include "model/CutSection.h"

#include <cmath>

namespace {

ClipperLib::cInt truncated(float v) { return static_cast<ClipperLib::cInt>(v); }

ClipperLib::IntPoint truncatedPoint(const Vector3D<float> &scaled)
{
    return ClipperLib::IntPoint(truncated(scaled.x), truncated(scaled.y));
}

} // namespace

bool Int64PtMapType::InsertAndCheck(const ClipperLib::IntPoint &p)
{
    std::set<long long> &ys = points[p.X];
    return !ys.insert(p.Y).second;
}

void sliceTriangleFace(float z, const std::vector<Vector3D<float>> &corners,
                       const std::vector<Vector3D<float>> &scaledCorners, const TriangleFace &face, int faceIndex,
                       const float &minZ, const float &maxZ, std::vector<IntersectLine> &lines,
                       const std::vector<std::vector<int>> &faceEdges)
{
    if (corners.size() < 3 || scaledCorners.size() < 3)
        return;
    const std::vector<int> *edgeIds = faceIndex >= 0 && static_cast<std::size_t>(faceIndex) < faceEdges.size() &&
                                              faceEdges[static_cast<std::size_t>(faceIndex)].size() >= 3
                                          ? &faceEdges[static_cast<std::size_t>(faceIndex)]
                                          : nullptr;

    // Walking from the lowest corner makes the second point found the start
    // of the segment, which gives every crossing segment the same sense.
    int first = 0;
    if (std::fabs(corners[1].z - minZ) < 1e-6f)
        first = 1;
    else if (std::fabs(corners[2].z - minZ) < 1e-6f)
        first = 2;

    std::vector<IntersectPt> points;
    std::vector<int> onLayer; // positions in points of corners lying on the plane
    bool flatEdges = false;
    for (int k = first; k < first + 3; ++k) {
        const int a = k % 3;
        const int b = (k + 1) % 3;
        const Vector3D<float> &pa = scaledCorners[static_cast<std::size_t>(a)];
        const Vector3D<float> &pb = scaledCorners[static_cast<std::size_t>(b)];
        const float za = pa.z, zb = pb.z;
        const int va = face.index[a], vb = face.index[b];

        if (std::fabs(za - zb) < 1.0f && std::fabs(za - z) < 1.0f) {
            IntersectLine line;
            line.startPoint = truncatedPoint(pa);
            line.endPoint = truncatedPoint(pb);
            line.startVertex = va;
            line.endVertex = vb;
            if (std::fabs(minZ - maxZ) < 1e-6f) {
                line.sideTag = 3;
                lines.push_back(line);
                flatEdges = true;
                continue;
            }
            bool below = false;
            for (int c = 0; c < 3; ++c)
                if (z > scaledCorners[static_cast<std::size_t>(c)].z)
                    below = true;
            if (below) {
                std::swap(line.startPoint, line.endPoint);
                std::swap(line.startVertex, line.endVertex);
                line.sideTag = 1;
            } else {
                line.sideTag = 2;
            }
            lines.push_back(line);
            return;
        }
        if (std::fabs(za - z) < 1.0f) {
            onLayer.push_back(static_cast<int>(points.size()));
            points.push_back({truncatedPoint(pa), va, -1});
        } else if (std::fabs(zb - z) < 1.0f) {
            onLayer.push_back(static_cast<int>(points.size()));
            points.push_back({truncatedPoint(pb), vb, -1});
        } else if ((za < z && z < zb) || (zb < z && z < za)) {
            const float x = (pa.x - pb.x) * (z - zb) / (za - zb) + pb.x;
            const float y = (pa.y - pb.y) * (z - zb) / (za - zb) + pb.y;
            points.push_back({ClipperLib::IntPoint(truncated(x), truncated(y)), -1, edgeIds ? (*edgeIds)[a] : -1});
        }
    }
    if (flatEdges)
        return;

    if (onLayer.empty()) {
        if (points.size() != 2)
            return;
    } else if (onLayer.size() == 2 && points[static_cast<std::size_t>(onLayer[0])].ptIdx ==
                                          points[static_cast<std::size_t>(onLayer[1])].ptIdx) {
        // The corner was met as the end of one edge and the start of the next.
        if (points.size() <= 2)
            return; // the face only touches the plane at that corner
        points.erase(points.begin() + onLayer[1]);
        if (points.size() != 2)
            return;
    } else {
        // Two different corners near the plane without an in-plane edge
        // between them: no segment is defined for this face.
        return;
    }

    IntersectLine line;
    line.startPoint = points[1].point;
    line.endPoint = points[0].point;
    line.startVertex = points[1].ptIdx;
    line.endVertex = points[0].ptIdx;
    line.startEdge = points[1].edgeId;
    line.endEdge = points[0].edgeId;
    line.sideTag = 0;
    lines.push_back(line);
}
