#include "slice/SliceTopology.h"

#include "SliceTestMeshes.h"

#include <gtest/gtest.h>

namespace slice_topology_test {

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Paths;

struct Cut
{
    LayerInfo layer;
    int edgeCount = 0;
    std::map<long long, int> edgeIds;
    bool made = false;
};

Cut cutTriangle(const std::vector<Vector3D<int>> &points, int z)
{
    Cut cut;
    const TriangleFace face(0, 1, 2);
    const std::vector<const Vector3D<int> *> corners = {&points[0], &points[1], &points[2]};
    const int zMin = std::min({points[0].z, points[1].z, points[2].z});
    const int zMax = std::max({points[0].z, points[1].z, points[2].z});
    cut.made = sliceFace(face, 5, corners, z, zMin, zMax, cut.layer, cut.edgeCount, cut.edgeIds);
    return cut;
}

TEST(SliceTopology, FaceCutsCarryVertexAndEdgeIds)
{
    // Crossing: from the edge point of 2-0 to the edge point of 0-1.
    Cut crossing = cutTriangle({{0, 0, 0}, {200, 0, 200}, {0, 200, 200}}, 100);
    EXPECT_TRUE(crossing.made);
    ASSERT_EQ(crossing.layer.segments.size(), 1u);
    PolygonSeg s = crossing.layer.segments[0];
    EXPECT_EQ(s.kind, kSegmentCrossing);
    EXPECT_EQ(s.start, IntPoint(0, 100));
    EXPECT_EQ(s.end, IntPoint(100, 0));
    EXPECT_EQ(s.startEdge, 2);
    EXPECT_EQ(s.endEdge, 0);
    EXPECT_EQ(s.startVertex, -1);
    EXPECT_EQ(crossing.edgeCount, 3);
    EXPECT_EQ(crossing.edgeIds.count((1LL) | (0LL << 32)), 1u);

    // A corner on the plane ends the segment at that vertex.
    Cut corner = cutTriangle({{50, 50, 100}, {0, 0, 0}, {200, 0, 200}}, 100);
    ASSERT_EQ(corner.layer.segments.size(), 1u);
    s = corner.layer.segments[0];
    EXPECT_EQ(s.start, IntPoint(50, 50));
    EXPECT_EQ(s.startVertex, 0);
    EXPECT_EQ(s.startEdge, -1);
    EXPECT_EQ(s.end, IntPoint(100, 0));
    EXPECT_GE(s.endEdge, 0);

    const struct
    {
        const char *name;
        std::vector<Vector3D<int>> points;
        bool made;
        int kind;
        int startVertex, endVertex;
    } inPlane[] = {
        {"edge in plane, third above",
         {{0, 0, 100}, {200, 0, 100}, {0, 200, 300}},
         false,
         kSegmentEdgeThirdAbove,
         0,
         1},
        {"edge in plane, third below (reversed)",
         {{0, 0, 100}, {200, 0, 100}, {0, 200, 0}},
         false,
         kSegmentEdgeThirdBelow,
         1,
         0},
    };
    for (const auto &c : inPlane) {
        Cut cut = cutTriangle(c.points, 100);
        EXPECT_EQ(cut.made, c.made) << c.name;
        ASSERT_EQ(cut.layer.segments.size(), 1u) << c.name;
        EXPECT_EQ(cut.layer.segments[0].kind, c.kind) << c.name;
        EXPECT_EQ(cut.layer.segments[0].startVertex, c.startVertex) << c.name;
        EXPECT_EQ(cut.layer.segments[0].endVertex, c.endVertex) << c.name;
    }

    // A flat face: three flat-face edges, reversed when clockwise from above.
    for (bool clockwise : {false, true}) {
        std::vector<Vector3D<int>> pts = {{0, 0, 100}, {200, 0, 100}, {0, 200, 100}};
        if (clockwise)
            std::swap(pts[1], pts[2]);
        Cut flat = cutTriangle(pts, 100);
        EXPECT_TRUE(flat.made);
        ASSERT_EQ(flat.layer.segments.size(), 3u);
        for (const PolygonSeg &seg : flat.layer.segments)
            EXPECT_EQ(seg.kind, kSegmentFlatFace);
        const PolygonSeg &first = flat.layer.segments[0];
        EXPECT_EQ(first.startVertex, clockwise ? 1 : 0);
        EXPECT_EQ(first.endVertex, clockwise ? 0 : 1);
    }
}

// Cuts a whole mesh (mm, scaled to um) at z with the topology routines.
Paths chainMesh(const TestMesh &mesh, int z, Paths &open)
{
    std::vector<Vector3D<int>> points;
    for (const Vector3D<float> &v : mesh.vertices)
        points.emplace_back(static_cast<int>(v.x * 1000), static_cast<int>(v.y * 1000), static_cast<int>(v.z * 1000));
    LayerInfo layer;
    int edgeCount = 0;
    std::map<long long, int> edgeIds;
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        const TriangleFace &face = mesh.faces[f];
        const std::vector<const Vector3D<int> *> corners = {&points[static_cast<std::size_t>(face.index[0])],
                                                            &points[static_cast<std::size_t>(face.index[1])],
                                                            &points[static_cast<std::size_t>(face.index[2])]};
        const int zMin = std::min({corners[0]->z, corners[1]->z, corners[2]->z});
        const int zMax = std::max({corners[0]->z, corners[1]->z, corners[2]->z});
        if (zMin <= z && zMax >= z)
            sliceFace(face, static_cast<int>(f), corners, z, zMin, zMax, layer, edgeCount, edgeIds);
    }
    Paths closed;
    makePolygonsFromSegments(layer.segments, closed, open, edgeCount, static_cast<int>(points.size()));
    return closed;
}

TEST(SliceTopology, ChainsThroughSharedEdgesAndVertices)
{
    const TestMesh cube = box(0, 0, 0, 10, 10);
    Paths open;
    // Through the middle: the crossing points chain through shared edges.
    Paths closed = chainMesh(cube, 5000, open);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(open.empty());
    EXPECT_EQ(closed[0].size(), 8u);

    // At the top face: the cap's inner diagonal cancels, the side edges
    // repeat the cap's border, and the border closes through its vertices.
    closed = chainMesh(cube, 10000, open);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(open.empty());
    const ClipperLib::Path expected = {{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}};
    EXPECT_EQ(closed[0], expected);

    // With a side missing nothing closes: every chain is open, made of its
    // segments' start points plus its last end point, and each of the six
    // segments is in exactly one chain.
    PrismOptions hole;
    hole.missingSides = {1};
    open.clear();
    closed = chainMesh(prism(square(0, 0, 10), 0, 10, hole), 5000, open);
    EXPECT_TRUE(closed.empty());
    ASSERT_FALSE(open.empty());
    std::size_t segments = 0;
    for (const ClipperLib::Path &piece : open)
        segments += piece.size() - 1;
    EXPECT_EQ(segments, 6u);
}

} // namespace

} // namespace slice_topology_test
