/*
 * Checks point and edge queries on integer polygons, from crossing tests and nearest vertices to
 * distances along an outline. Tables hold the expected values, and output variables start with odd
 * values so that a write, or its absence, shows. Some queries depend on the shared flag in
 * SliceRunFlag, so their tests raise it with SliceRunning and later lower it with SliceStopped.
 * The guards nest: the later one is destroyed first and puts back what the earlier one had set.
 */
#include "PolygonFixtures.h"
#include "standard/PolygonLocate.h"
#include <gtest/gtest.h>
#include <limits>

namespace polygon_locate_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

TEST(PolygonLocate, SpikeTest)
{
    struct Case
    {
        IntPoint a, b, c;
        bool spike;
    };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {5, 0}, true},   {{0, 0}, {10, 0}, {10, 10}, false},
        {{0, 0}, {0, 0}, {5, 5}, true},    // repeated point
        {{0, 0}, {10, 0}, {20, 0}, false}, // straight on
        {{0, 0}, {1, 1}, {0, 0}, false},   // truncated lengths miss it
        {{0, 0}, {3, 0}, {1, 1}, true},    // and catch this sharp turn
    };
    for (const Case &c : cases)
        EXPECT_EQ(checkTriangle(c.a, c.b, c.c), c.spike);
}

// Distances are squared, so they stay whole numbers. A foot past an end is clamped to that end:
// (-3, 4) and (13, 4) both give 9 + 16 = 25. A segment without length counts as a point, 1 + 4 =
// 5.
TEST(PolygonLocate, PointToSegmentDistance)
{
    struct Case
    {
        IntPoint p, a, b;
        long long d2;
    };
    const Case cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, 25}, {{-3, 4}, {0, 0}, {10, 0}, 25},  {{13, 4}, {0, 0}, {10, 0}, 25},
        {{3, 4}, {2, 2}, {2, 2}, 5},   {{0, 10}, {0, 0}, {10, 10}, 50},
    };
    for (const Case &c : cases)
        EXPECT_EQ(point2SegmentDistance2(c.p, c.a, c.b), c.d2);
}

// Points exactly on the outline get no uniform answer, and reversing the path swaps the results
// for the bottom and top edges.
TEST(PolygonLocate, CrossingTestEdgeRules)
{
    const Path ccw = rect(0, 0, 10, 10);
    struct Case
    {
        IntPoint p;
        bool ccw, cw;
    };
    const Case cases[] = {
        {{5, 5}, true, true},    {{0, 5}, false, false}, // left edge
        {{10, 5}, true, true},                           // right edge
        {{5, 0}, true, false},                           // bottom edge, depends on orientation
        {{5, 10}, false, true},                          // top edge, likewise
        {{15, 5}, false, false}, {{-1, 0}, true, true},  // level with a vertex whose next edge leaves that height
        {{-1, 10}, true, true},  {{-1, 11}, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(InsidePolygon(c.p, ccw), c.ccw) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(InsidePolygon(c.p, reversed(ccw)), c.cw) << c.p.X << "," << c.p.Y;
    }
    EXPECT_FALSE(InsidePolygon(IntPoint(0, 0), Path{}));
}

TEST(PolygonLocate, InsideOutlineWithHoles)
{
    // The point (5, 5) lies within both paths and so in the hole, while (1, 1) lies within the
    // outline alone.
    const Paths ring{rect(0, 0, 10, 10), {{3, 3}, {3, 7}, {7, 7}, {7, 3}}};
    SliceRunning running;
    EXPECT_FALSE(InsidePolygon(IntPoint(5, 5), ring));
    EXPECT_TRUE(InsidePolygon(IntPoint(1, 1), ring));
    EXPECT_FALSE(InsidePolygon(IntPoint(20, 1), ring));
    EXPECT_FALSE(InsidePolygon(IntPoint(1, 1), Paths{}));
    SliceStopped stopped;
    EXPECT_FALSE(InsidePolygon(IntPoint(1, 1), ring));
}

TEST(PolygonLocate, NearestAndLeftMost)
{
    int index = 7;
    long long d2 = 0;
    // Both (0, 10) and (10, 0) are at squared distance 100, and the first one visited wins.
    PolyNearestPt(Path{{0, 10}, {10, 0}, {10, 10}}, IntPoint(0, 0), index, d2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(d2, 100);
    PolyNearestPt(Path{}, IntPoint(0, 0), index, d2);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(d2, std::numeric_limits<long long>::max());

    EXPECT_EQ(NearestPtToPoly(IntPoint(9, 1), rect(0, 0, 10, 10)), IntPoint(10, 0));
    EXPECT_EQ(NearestPtToPoly(IntPoint(9, 1), Path{}), IntPoint(9, 1));

    IntPoint pt;
    GetLeftMostPt(Path{{5, 0}, {-2, 3}, {-2, 9}}, index, pt);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pt, IntPoint(-2, 3));
    GetLeftMostPt(Path{}, index, pt);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(pt, IntPoint(0, 0));

    int pathIndex = 5;
    // Paths 2 and 3 both reach x = 1. The earlier one is kept even though the other lies lower,
    // and the empty path still counts in the index.
    GetLeftMostPt(Paths{{}, rect(3, 3, 1, 1), rect(1, 5, 1, 1), rect(1, 0, 1, 1)}, pathIndex, index, pt);
    EXPECT_EQ(pathIndex, 2);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(pt, IntPoint(1, 5));
    EXPECT_EQ(GetLeftMostPt(Paths{{}, {}}), IntPoint(0, 0));
    GetLeftMostPt(Paths{{}}, pathIndex, index, pt);
    EXPECT_EQ(pathIndex, -1);
    EXPECT_EQ(index, -1);
}

TEST(PolygonLocate, BoundaryPointLiesOnMaterialSide)
{
    const Paths set{rect(0, 0, 1000, 1000), reversed(rect(200, 200, 600, 600))};
    // The point sits about 200 units from the vertex along the corner's bisector: 200 / sqrt(2) =
    // 141.4, cut to 141 on each axis.
    EXPECT_EQ(GetBoundaryPt(0, 0, set), IntPoint(141, 141));
    EXPECT_EQ(GetBoundaryPt(0, 2, set), IntPoint(859, 859));
    // Hole listed clockwise: the point lies outside the hole, in the material.
    EXPECT_EQ(GetBoundaryPt(1, 0, set), IntPoint(59, 941));
    // A path turning straight back gives the vertex itself.
    EXPECT_EQ(GetBoundaryPt(0, 1, Paths{{{0, 0}, {100, 0}}}), IntPoint(100, 0));
}

TEST(PolygonLocate, ClosestEdge)
{
    SliceRunning running;
    const Paths set{{}, rect(0, 0, 1000, 1000)};
    IntPoint foot(-9, -9);
    int pathIndex = 9, index = 9;
    // The centre is 500 units from all four sides, too far to match, which is reported as path
    // index -1.
    FindClosetPolygonPt(IntPoint(500, 500), set, foot, pathIndex, index);
    EXPECT_EQ(pathIndex, -1);

    FindClosetPolygonPt(IntPoint(1050, 400), set, foot, pathIndex, index);
    EXPECT_EQ(pathIndex, 1);
    // An edge is named by its end vertex: the right side runs from vertex 1 to vertex 2, and the
    // closing edge has index 0.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(foot, IntPoint(1000, 400));

    // Near the corner (0, 0) the closing edge comes first in visiting order.
    FindClosetPolygonPt(IntPoint(20, 30), set, foot, pathIndex, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(foot, IntPoint(0, 30));

    FindClosetPolygonPt(IntPoint(1, 1), Paths{}, foot, pathIndex, index);
    EXPECT_EQ(pathIndex, -1);

    SliceStopped stopped;
    // With the flag down the outputs are not written, so an old index survives instead of becoming
    // -1.
    pathIndex = 42;
    FindClosetPolygonPt(IntPoint(1050, 400), set, foot, pathIndex, index);
    EXPECT_EQ(pathIndex, 42);
}

TEST(PolygonLocate, GapAlongOutline)
{
    SliceRunning running;
    const Paths set{rect(0, 0, 1000, 1000), rect(5000, 0, 1000, 1000)};
    struct Case
    {
        IntPoint p1, p2;
        long long distance;
        bool forward;
        int index1, index2;
    };
    // The shorter way round is reported. From (0, 300) to (500, 0) it is 300 down the closing edge
    // plus 500 along the bottom, 800 in path order. Swapping the points keeps the length and flips
    // the direction.
    const Case cases[] = {
        {{0, 300}, {500, 0}, 800, true, 0, 1},       {{500, 0}, {0, 300}, 800, false, 1, 0},
        {{200, 0}, {700, 0}, 500, true, 1, 1}, // same edge: straight distance
        {{1000, 900}, {300, 1000}, 800, true, 2, 3}, {{0, 500}, {1000, 500}, 2000, false, 0, 2}, // tie goes backward
    };
    for (const Case &c : cases) {
        long long distance = 0;
        int pathIndex = -5, i1 = -5, i2 = -5;
        bool forward = true;
        FindPolygonGap(c.p1, c.p2, set, distance, pathIndex, i1, i2, forward);
        EXPECT_EQ(distance, c.distance) << c.p1.X << "," << c.p1.Y;
        EXPECT_EQ(forward, c.forward);
        EXPECT_EQ(pathIndex, 0);
        EXPECT_EQ(i1, c.index1);
        EXPECT_EQ(i2, c.index2);
    }

    long long distance = 0;
    int pathIndex = -5, i1 = -5, i2 = -5;
    bool forward = false;
    // A point off the outlines gives distance -1 and resets the direction to true, but leaves the
    // path index as it was.
    FindPolygonGap(IntPoint(500, 500), IntPoint(0, 300), set, distance, pathIndex, i1, i2, forward);
    EXPECT_EQ(distance, -1);
    EXPECT_TRUE(forward);
    EXPECT_EQ(pathIndex, -5);
    // Both points lie on an outline here, but on different ones, so no distance along a path
    // exists.
    FindPolygonGap(IntPoint(0, 300), IntPoint(5000, 300), set, distance, pathIndex, i1, i2, forward);
    EXPECT_EQ(distance, -1);

    SliceStopped stopped;
    distance = 77;
    FindPolygonGap(IntPoint(0, 300), IntPoint(500, 0), set, distance, pathIndex, i1, i2, forward);
    EXPECT_EQ(distance, 77);
}

} // namespace polygon_locate_test
