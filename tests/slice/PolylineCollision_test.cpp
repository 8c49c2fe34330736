/*
 * Pins down the geometry helpers for crossing, stretching and tidying polylines, using small
 * figures whose results can be worked out by hand. The tests build up from one pair of segments to
 * two polylines, then to a segment against a whole set, where the choice among several crossings
 * matters. Length, stretching, duplicate removal and the conversion of doubles to integer
 * coordinates follow. No state is shared between the tests.
 */
#include "slice/PolylineCollision.h"

#include <gtest/gtest.h>

#include <limits>

namespace polyline_collision_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// x and y are compared only when crosses is true; the other rows carry zeros as fillers.
struct CrossCase
{
    const char *name;
    Segment a;
    Segment b;
    bool crosses;
    double x;
    double y;
};

TEST(PolylineCollision, SegmentPairs)
{
    // In the row where the lines cross beyond the segments, they meet at (1.5, 1.5), past the end
    // of both. For collinear pairs the second segment's end is reported when its start lies
    // outside the first, as with 15 to 8 giving 8.
    const CrossCase cases[] = {
        {"proper crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, true, 5, 5},
        {"touching at an end point", {0, 0, 10, 0}, {10, 0, 10, 10}, true, 10, 0},
        {"end on the other's middle", {0, 0, 10, 0}, {5, 0, 5, 10}, true, 5, 0},
        {"apart", {0, 0, 10, 0}, {0, 1, 10, 2}, false, 0, 0},
        {"lines cross beyond the segments", {0, 0, 1, 1}, {3, 0, 2, 1}, false, 0, 0},
        {"parallel apart", {0, 0, 10, 0}, {0, 5, 10, 5}, false, 0, 0},
        // Collinear: the second segment's start when it lies within the first.
        {"collinear overlap", {0, 0, 10, 0}, {5, 0, 15, 0}, true, 5, 0},
        {"collinear, second's end inside", {0, 0, 10, 0}, {15, 0, 8, 0}, true, 8, 0},
        {"collinear vertical", {0, 0, 0, 10}, {0, -5, 0, 2}, true, 0, 2},
        {"collinear apart", {0, 0, 10, 0}, {11, 0, 20, 0}, false, 0, 0},
    };
    for (const CrossCase &c : cases) {
        SCOPED_TRACE(c.name);
        Vector2D<double> p;
        ASSERT_EQ(SegmentSegmentCollision(c.a, c.b, p), c.crosses);
        if (c.crosses) {
            EXPECT_DOUBLE_EQ(p.x, c.x);
            EXPECT_DOUBLE_EQ(p.y, c.y);
        }
    }
}

TEST(PolylineCollision, PolylineCrossingReportsDistancesAndSegments)
{
    const Path a{{0, 0}, {100, 0}, {100, 100}};
    const Path b{{0, 50}, {50, 50}, {200, 50}};
    Vector2D<double> p;
    double alongA = 0;
    double alongB = 0;
    int segA = 0;
    int segB = 0;
    ASSERT_TRUE(PolylinePolylineCollision(a, b, p, alongA, alongB, segA, segB));
    EXPECT_DOUBLE_EQ(p.x, 100);
    EXPECT_DOUBLE_EQ(p.y, 50);
    // Distances run along each polyline from its first point: 100 + 50 on a, and 50 + 50 on b.
    EXPECT_DOUBLE_EQ(alongA, 150);
    EXPECT_DOUBLE_EQ(alongB, 100);
    // Segments count from 1, so 2 is the one from point 1 to point 2, and the number is also the
    // index of the segment's end point.
    EXPECT_EQ(segA, 2);
    EXPECT_EQ(segB, 2);
    EXPECT_FALSE(PolylinePolylineCollision(a, Path{{0, 10}, {50, 10}}, p, alongA, alongB, segA, segB));
}

TEST(PolylineCollision, SegmentAgainstSetTakesNearestCrossing)
{
    // The crossing at 80 is listed before the one at 30, so returning the first hit would fail.
    // Nearest is measured from the segment's first point, which is why swapping the ends below
    // changes the answer from 30 to 80.
    const Paths lines{{{80, -10}, {80, 10}}, {{30, -10}, {30, 10}}, {{500, -10}, {500, 10}}};
    Vector2D<double> p;
    ASSERT_TRUE(SegmentPolylineCollision(IntPoint(0, 0), IntPoint(100, 0), lines, p));
    EXPECT_DOUBLE_EQ(p.x, 30);
    ASSERT_TRUE(SegmentPolylineCollision(IntPoint(100, 0), IntPoint(0, 0), lines, p));
    EXPECT_DOUBLE_EQ(p.x, 80);
    EXPECT_FALSE(SegmentPolylineCollision(IntPoint(0, 20), IntPoint(100, 20), lines, p));
}

TEST(PolylineCollision, NearestCrossingIgnoresTheJunction)
{
    // A line touching the segment's inner end only is no crossing.
    const Paths lines{{{0, 0}, {0, 100}}, {{60, -10}, {60, 10}}};
    Vector2D<double> p;
    ASSERT_TRUE(NearestCrossingAwayFrom(IntPoint(0, 0), IntPoint(100, 0), IntPoint(0, 0), IntPoint(0, 0), lines, p));
    EXPECT_DOUBLE_EQ(p.x, 60);
    // Shortened to 50, the segment no longer reaches the line at 60, and the touch at (0, 0) alone
    // does not count.
    EXPECT_FALSE(NearestCrossingAwayFrom(IntPoint(0, 0), IntPoint(50, 0), IntPoint(0, 0), IntPoint(0, 0), lines, p));
}

TEST(PolylineCollision, LengthsAndStretching)
{
    EXPECT_DOUBLE_EQ(polylength(Path{}), 0.0);
    EXPECT_DOUBLE_EQ(polylength(Path{{1, 1}}), 0.0);
    // 5 for the 3-4-5 diagonal plus 6 for the vertical part.
    EXPECT_DOUBLE_EQ(polylength(Path{{0, 0}, {3, 4}, {3, 10}}), 11.0);

    Path line{{0, 0}, {100, 0}, {100, 100}};
    extendLineStart(line, 10);
    extendLineEnd(line, 5);
    EXPECT_EQ(line, (Path{{-10, 0}, {100, 0}, {100, 105}}));

    // Diagonal: truncated towards zero.
    Path diagonal{{0, 0}, {10, 10}};
    // A stretch of 2 along the diagonal adds about 1.41 to each coordinate, and 11.41 is cut to
    // 11.
    extendLineEnd(diagonal, 2);
    EXPECT_EQ(diagonal.back(), IntPoint(11, 11));
}

TEST(PolylineCollision, RemoveDuplicatePointsDropsShortPolylines)
{
    // Only neighbouring repeats go: the closing (0, 0) of the first polyline stays. The second
    // shrinks to one point and is dropped along with the empty one.
    Paths lines{{{0, 0}, {0, 0}, {5, 0}, {5, 0}, {0, 0}}, {{1, 1}, {1, 1}}, {}};
    RemoveDuplicatePt(lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], (Path{{0, 0}, {5, 0}, {0, 0}}));
}

TEST(PolylineCollision, UnrepresentableCoordinatesLeaveTheValidRange)
{
    // This is 2^62 - 1. Converting a double that the integer type cannot hold is undefined in C++,
    // so huge values and NaN must instead give a result beyond this limit, where a range check can
    // catch them.
    const ClipperLib::cInt limit = 4611686018427387903LL;
    EXPECT_EQ(TruncateCoordinate(-2.7), -2);
    EXPECT_EQ(TruncateCoordinate(2.7), 2);
    EXPECT_GT(TruncateCoordinate(1e30), limit);
    EXPECT_LT(TruncateCoordinate(-1e30), -limit);
    EXPECT_GT(TruncateCoordinate(std::numeric_limits<double>::quiet_NaN()), limit);
}

} // namespace

} // namespace polyline_collision_test
