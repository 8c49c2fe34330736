/*
 * Cuts triangles with a horizontal plane and chains the resulting segments into polygons. The
 * first tests slice single faces and check direction, side tag and the ids at each end. Those ids
 * are what BuildPolygons then uses to link neighbouring segments, falling back on coordinates
 * where ids are absent or differ. The box test runs the whole path from mesh to loop, while the
 * later ones feed hand-made segments straight into the chaining.
 */
#include "ModelTestMeshes.h"
#include "model/CutSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace cut_section_test {

using modeltest::V;

namespace {

std::vector<V> scaledOf(const std::vector<V> &corners)
{
    std::vector<V> s;
    for (const V &c : corners)
        s.push_back(c * 1000000.0f);
    return s;
}

// Segments of one face with vertex ids 0, 1, 2 and edge ids 10, 11, 12.
std::vector<IntersectLine> sliceFace(const std::vector<V> &corners, float h)
{
    // The face is passed as index 0, so one row is enough. Entry k is the edge from corner k to
    // the next corner.
    const std::vector<std::vector<int>> edges{{10, 11, 12}};
    const float minZ = std::min(corners[0].z, std::min(corners[1].z, corners[2].z));
    const float maxZ = std::max(corners[0].z, std::max(corners[1].z, corners[2].z));
    std::vector<IntersectLine> lines;
    // The plane height and the scaled corners are in 1e-6 mm, while minZ and maxZ stay in mm.
    sliceTriangleFace(h * 1000000.0f, corners, scaledOf(corners), TriangleFace(0, 1, 2), 0, minZ, maxZ, lines, edges);
    return lines;
}

// z x n for the face's winding normal n, in the plane.
double alongZCrossN(const std::vector<V> &c, const IntersectLine &l)
{
    const V n = (c[1] - c[0]).Cross(c[2] - c[0]);
    const double dx = double(l.endPoint.X - l.startPoint.X), dy = double(l.endPoint.Y - l.startPoint.Y);
    // z x n is (-n.y, n.x), so this is a dot product. For a wall facing +x a positive value means
    // heading towards +y, which is counter-clockwise around the solid.
    return dx * -n.y + dy * n.x;
}

TEST(SectionSegments, FaceCases)
{
    // Touching the plane at one corner only.
    EXPECT_TRUE(sliceFace({V(0, 0, 1), V(1, 0, 2), V(0, 1, 2)}, 1.0f).empty());
    // Wholly above or below.
    EXPECT_TRUE(sliceFace({V(0, 0, 3), V(1, 0, 2), V(0, 1, 2)}, 1.0f).empty());

    // One corner on the plane, the opposite edge crossing it.
    const std::vector<V> tip{V(0, 0, 1), V(1, 0, 0), V(0, 1, 2)};
    // The plane crosses the opposite edge at (0.5, 0.5). An end on a corner carries a vertex id
    // and edge id -1; an end inside an edge carries the reverse.
    std::vector<IntersectLine> lines = sliceFace(tip, 1.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sideTag, 0);
    EXPECT_GT(alongZCrossN(tip, lines[0]), 0.0);
    const IntersectLine &l = lines[0];
    const bool cornerAtStart = l.startVertex == 0;
    EXPECT_EQ(cornerAtStart ? l.startEdge : l.endEdge, -1);
    EXPECT_EQ(cornerAtStart ? l.endVertex : l.startVertex, -1);
    EXPECT_EQ(cornerAtStart ? l.endEdge : l.startEdge, 11); // edge from corner 1 to corner 2

    // A face lying in the plane: its three edges in its winding.
    lines = sliceFace({V(0, 0, 1), V(1, 0, 1), V(0, 1, 1)}, 1.0f);
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[k].sideTag, 3);
        EXPECT_EQ(lines[k].endVertex, (lines[k].startVertex + 1) % 3);
    }

    // A face above whose lowest edge lies in the plane, and the face below
    // sharing that edge: both along the same direction.
    lines = sliceFace({V(0, 0, 1), V(1, 0, 1), V(0.5f, 0, 2)}, 1.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sideTag, 2);
    EXPECT_EQ(lines[0].startVertex, 0);
    EXPECT_EQ(lines[0].endVertex, 1);
    lines = sliceFace({V(1, 0, 1), V(0, 0, 1), V(0.5f, 0, 0)}, 1.0f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].sideTag, 1);
    // This face winds along the edge from x 1 to x 0, so its segment runs against the winding.
    // Points are compared because the vertex ids are numbered per face here.
    EXPECT_EQ(lines[0].startPoint.X, 0);
    EXPECT_EQ(lines[0].endPoint.X, 1000000);
}

TEST(SectionSegments, TiltedWallCrossingsFollowZCrossN)
{
    const std::vector<std::vector<V>> faces{{V(0, 0, 0), V(2, 0, 0), V(1, 1, 3)},
                                            {V(2, 0, 0), V(0, 0, 0), V(1, -1, 3)},
                                            {V(0, 0, 3), V(2, 0, 3), V(1, 1, 0)}};
    for (const auto &f : faces) {
        const std::vector<IntersectLine> lines = sliceFace(f, 1.5f);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_GT(alongZCrossN(f, lines[0]), 0.0);
        // No corner lies at z 1.5, so both ends must carry an edge id.
        EXPECT_NE(lines[0].startEdge, -1);
        EXPECT_NE(lines[0].endEdge, -1);
    }
}

TEST(SectionChaining, BoxMiddleGivesOneCounterClockwiseLoop)
{
    auto mesh = modeltest::meshFromSoup(modeltest::boxSoup(V(0, 0, 0), V(4, 3, 2)));
    std::vector<std::vector<int>> edges;
    mesh->BuildFaceEdgeMap(edges);
    const auto &vs = *mesh->GetVerticesVecPtr();
    std::vector<IntersectLine> lines;
    // Must advance in step with the face list, because edges is indexed by face position.
    int faceIndex = 0;
    for (const TriangleFace &f : *mesh->GetFacesVecPtr()) {
        std::vector<V> c{vs[f.index[0]], vs[f.index[1]], vs[f.index[2]]};
        const float minZ = std::min(c[0].z, std::min(c[1].z, c[2].z));
        const float maxZ = std::max(c[0].z, std::max(c[1].z, c[2].z));
        sliceTriangleFace(1.0f * 1000000.0f, c, scaledOf(c), f, faceIndex++, minZ, maxZ, lines, edges);
    }
    EXPECT_EQ(lines.size(), 8u); // one per side-wall triangle
    ClipperLib::Paths out;
    BuildPolygons(lines, out, mesh->GetVertexNum(), mesh->GetFaceNum());
    ASSERT_EQ(out.size(), 1u);
    // The 4 corners of the section plus the 4 points where the plane crosses the wall diagonals;
    // collinear points are kept.
    EXPECT_EQ(out[0].size(), 8u);
    EXPECT_NEAR(ClipperLib::Area(out[0]), 12.0e12, 1e7);
    for (const IntersectLine &l : lines)
        EXPECT_TRUE(l.used);
}

IntersectLine segment(ClipperLib::IntPoint s, ClipperLib::IntPoint e, int startEdge, int endEdge, int tag = 0,
                      int startVertex = -1, int endVertex = -1)
{
    IntersectLine l;
    l.startPoint = s;
    l.endPoint = e;
    l.startEdge = startEdge;
    l.endEdge = endEdge;
    l.sideTag = tag;
    l.startVertex = startVertex;
    l.endVertex = endVertex;
    return l;
}

TEST(SectionChaining, OpenChainsClosingAndCancelling)
{
    const ClipperLib::IntPoint a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10};
    struct Case
    {
        const char *name;
        std::vector<IntersectLine> lines;
        ClipperLib::Paths expected;
    } cases[] = {
        {"LoopThroughEdges", {segment(a, b, 0, 1), segment(b, c, 1, 2), segment(c, a, 2, 0)}, {{a, b, c}}},
        {"OpenChainKeepsItsLastEnd", {segment(a, b, 0, 1), segment(b, c, 1, 2)}, {{a, b, c}}},
        // The last segment has no ids: it meets the chain's two ends and
        // closes it without adding a point.
        {"BothEndsMetCloseTheChain", {segment(a, b, 0, 1), segment(b, c, 1, 2), segment(c, a, -1, -1)}, {{a, b, c}}},
        {"InPlaneTwinsCancel", {segment(a, b, -1, -1, 2, 0, 1), segment(a, b, -1, -1, 2, 0, 1)}, {}},
        {"ChainJoinsAnOpenPathAtItsStart",
         {segment(c, d, 5, 6), segment(a, b, 0, 1), segment(b, c, 1, 7)},
         {{a, b, c, d}}},
    };
    // Not const, because BuildPolygons marks the segments as used. Paths are compared point by
    // point, start included. In the last case a-b-c ends on edge 7 but c-d starts on edge 5, so
    // the two can only meet through the coordinates of c.
    for (Case &k : cases) {
        ClipperLib::Paths out;
        BuildPolygons(k.lines, out, 4, 4);
        EXPECT_EQ(out, k.expected) << k.name;
    }
}

TEST(SectionChaining, PolyLengthTruncatesSegmentBySegment)
{
    const ClipperLib::Path p{{0, 0}, {1, 1}, {2, 2}, {2, 5}};
    // Each diagonal is about 1.41 long and counts as 1, giving 5 instead of about 5.83. A range of
    // one point has no segment and gives 0.
    EXPECT_DOUBLE_EQ(PolyLength(p, p.begin(), p.end()), 1.0 + 1.0 + 3.0);
    EXPECT_DOUBLE_EQ(PolyLength(p, p.begin(), p.begin() + 1), 0.0);
}

} // namespace

} // namespace cut_section_test
