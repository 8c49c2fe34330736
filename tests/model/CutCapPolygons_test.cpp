#include "model/CutCapPolygons.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cut_cap_polygons_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// A closed chain of segments around the points, linked through edge ids
// starting at firstEdge; with open the closing segment is left out.
void addLoop(std::vector<IntersectLine> &lines, const Path &points, int firstEdge, bool open = false)
{
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < (open ? n - 1 : n); ++i) {
        IntersectLine l;
        l.startPoint = points[static_cast<std::size_t>(i)];
        l.endPoint = points[static_cast<std::size_t>((i + 1) % n)];
        l.startEdge = firstEdge + i;
        l.endEdge = firstEdge + (i + 1) % n;
        lines.push_back(l);
    }
}

// Square of the given side in 1e-6 mm around (cx, cy); counter-clockwise
// unless clockwise is asked for.
Path centredSquare(ClipperLib::cInt cx, ClipperLib::cInt cy, ClipperLib::cInt side, bool clockwise = false)
{
    const ClipperLib::cInt h = side / 2;
    Path p{{cx - h, cy - h}, {cx - h + side, cy - h}, {cx - h + side, cy - h + side}, {cx - h, cy - h + side}};
    if (clockwise)
        return Path(p.rbegin(), p.rend());
    return p;
}

constexpr ClipperLib::cInt mm = 1000000;

std::vector<PolygonWithHoles1> capsOf(std::vector<IntersectLine> lines)
{
    std::vector<PolygonWithHoles1> out;
    BuildPolyWithHoles(lines, out, 0, 100);
    return out;
}

TEST(CapPolygons, RingIslandsAndNestedTubes)
{
    std::vector<IntersectLine> ring;
    addLoop(ring, centredSquare(0, 0, 20 * mm), 0);
    addLoop(ring, centredSquare(0, 0, 10 * mm, true), 10);
    std::vector<PolygonWithHoles1> caps = capsOf(ring);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].holes.size(), 1u);

    std::vector<IntersectLine> islands;
    addLoop(islands, centredSquare(0, 0, 5 * mm), 0);
    addLoop(islands, centredSquare(30 * mm, 0, 5 * mm), 10);
    caps = capsOf(islands);
    ASSERT_EQ(caps.size(), 2u);
    EXPECT_TRUE(caps[0].holes.empty());
    EXPECT_TRUE(caps[1].holes.empty());

    // A tube inside a wider tube: the innermost hole belongs to the inner
    // ring's outline, the smaller of the two outlines holding it.
    std::vector<IntersectLine> nested;
    addLoop(nested, centredSquare(0, 0, 40 * mm), 0);
    addLoop(nested, centredSquare(0, 0, 30 * mm, true), 10);
    addLoop(nested, centredSquare(0, 0, 20 * mm), 20);
    addLoop(nested, centredSquare(0, 0, 10 * mm, true), 30);
    caps = capsOf(nested);
    ASSERT_EQ(caps.size(), 2u);
    for (const PolygonWithHoles1 &cap : caps) {
        ASSERT_EQ(cap.holes.size(), 1u);
        const double outer = ClipperLib::Area(cap.outline);
        const double hole = -ClipperLib::Area(cap.holes[0]);
        EXPECT_DOUBLE_EQ(hole, outer > 1000.0 * mm * mm ? 900.0 * mm * mm : 100.0 * mm * mm);
    }
}

TEST(CapPolygons, SmallLoopsOpenChainsAndStrayHoles)
{
    // 400000 x 400000 units is exactly 0.16 mm^2: dropped; one unit more is kept.
    std::vector<IntersectLine> small;
    addLoop(small, centredSquare(0, 0, 400000), 0);
    EXPECT_TRUE(capsOf(small).empty());
    std::vector<IntersectLine> justAbove;
    addLoop(justAbove, centredSquare(0, 0, 400002), 0);
    EXPECT_EQ(capsOf(justAbove).size(), 1u);

    // An open chain is capped as if closed by a straight edge.
    std::vector<IntersectLine> open;
    addLoop(open, centredSquare(0, 0, 10 * mm), 0, true);
    std::vector<PolygonWithHoles1> caps = capsOf(open);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_EQ(caps[0].outline.size(), 4u);

    // A hole outside every outline is dropped.
    std::vector<IntersectLine> stray;
    addLoop(stray, centredSquare(0, 0, 10 * mm), 0);
    addLoop(stray, centredSquare(50 * mm, 0, 4 * mm, true), 10);
    caps = capsOf(stray);
    ASSERT_EQ(caps.size(), 1u);
    EXPECT_TRUE(caps[0].holes.empty());
}

TEST(CapPolygons, RingTriangulatesIntoTheAreaBetweenItsLoops)
{
    PolygonWithHoles1 ring{centredSquare(0, 0, 20 * mm), {centredSquare(0, 0, 10 * mm, true)}};
    Paths triangles;
    TriangulatePolygon(ring, triangles);
    double sum = 0.0;
    for (const Path &t : triangles) {
        ASSERT_EQ(t.size(), 3u);
        EXPECT_GT(ClipperLib::Area(t), 0.0);
        sum += ClipperLib::Area(t);
    }
    EXPECT_DOUBLE_EQ(sum, 300.0 * mm * mm);
}

TEST(CapPolygons, ClipperWrappers)
{
    const Path big = centredSquare(0, 0, 10 * mm), inner = centredSquare(0, 0, 2 * mm),
               off = centredSquare(20 * mm, 0, 2 * mm);
    EXPECT_TRUE(InsidePolygon1(inner, big));
    EXPECT_FALSE(InsidePolygon1(off, big));
    EXPECT_FALSE(InsidePolygon1(big, inner));
    std::vector<PolygonWithHoles1> merged;
    poly_union1({big}, {off}, merged);
    EXPECT_EQ(merged.size(), 2u);
    Simplify_PolygonsWithHoles1({big, Path(inner.rbegin(), inner.rend())}, merged, false);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].holes.size(), 1u);
    EXPECT_TRUE(compareWithVectorSize(big, Path{{0, 0}, {1, 0}, {0, 1}}));
}

TEST(CapPolygons, ChainsComingBackToAPointAreSplitIntoLoops)
{
    // Two squares touching at one corner, chained as one figure of eight
    // through that corner: both are capped, each as a loop of its own.
    const ClipperLib::IntPoint touch{10 * mm, 10 * mm};
    std::vector<IntersectLine> eight;
    addLoop(
        eight,
        {{0, 0}, {10 * mm, 0}, touch, {20 * mm, 10 * mm}, {20 * mm, 20 * mm}, {10 * mm, 20 * mm}, touch, {0, 10 * mm}},
        0);
    std::vector<PolygonWithHoles1> caps = capsOf(eight);
    ASSERT_EQ(caps.size(), 2u);
    for (const PolygonWithHoles1 &cap : caps) {
        EXPECT_DOUBLE_EQ(ClipperLib::Area(cap.outline), 100.0 * mm * mm);
        EXPECT_TRUE(cap.holes.empty());
    }
}

} // namespace

} // namespace cut_cap_polygons_test
