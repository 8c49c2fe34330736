/*
 * Checks the line helpers of LinearAlg2D, the list form of polygons with its iterator, and Point3
 * arithmetic. Most cases use lines along X and 3-4-5 triangles, so the expected integer results
 * can be worked out by hand. The list test is one sequence: it converts, walks, inserts and
 * converts back, and each step builds on the one before.
 */
#include "standard/LinearAlg2D.h"
#include "standard/ListPolyIt.h"
#include <cmath>
#include <gtest/gtest.h>

namespace geom_lines_test {

using geom::LinearAlg2D;
using geom::Point;

TEST(GeomLines, AngleLeft)
{
    struct Case
    {
        Point a, b, c;
        double angle;
    };
    // The angle at b is measured clockwise from a to c, which makes a counter-clockwise quarter
    // come out as three quarters of a turn. Lengths do not matter: two points in the same
    // direction give 0.
    const Case cases[] = {
        {{1, 0}, {0, 0}, {0, 1}, 3 * M_PI / 2}, // counter-clockwise quarter
        {{0, 1}, {0, 0}, {1, 0}, M_PI / 2},
        {{1, 0}, {0, 0}, {-1, 0}, M_PI},
        {{1, 0}, {0, 0}, {2, 0}, 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(LinearAlg2D::getAngleLeft(c.a, c.b, c.c), c.angle, 1e-6);
}

TEST(GeomLines, PointOnLineWithDistance)
{
    Point result;
    // At height 300 a distance of 500 reaches 400 to either side, since 300, 400 and 500 form a
    // right triangle; -400 is off the segment.
    ASSERT_TRUE(LinearAlg2D::getPointOnLineWithDist(Point(0, 300), Point(0, 0), Point(1000, 0), 500, result));
    EXPECT_EQ(result, Point(400, 0));
    // Nearer candidate off the segment: the farther one is taken.
    ASSERT_TRUE(LinearAlg2D::getPointOnLineWithDist(Point(100, 300), Point(0, 0), Point(1000, 0), 500, result));
    EXPECT_EQ(result, Point(500, 0));
    EXPECT_FALSE(LinearAlg2D::getPointOnLineWithDist(Point(0, 600), Point(0, 0), Point(1000, 0), 500, result));
    // The point is on the line's extension, but both candidates, 4500 and 5500, lie past the end
    // at 1000.
    EXPECT_FALSE(LinearAlg2D::getPointOnLineWithDist(Point(5000, 0), Point(0, 0), Point(1000, 0), 500, result));
    // Short segment: projection through a scaled unit vector.
    ASSERT_TRUE(LinearAlg2D::getPointOnLineWithDist(Point(0, 3), Point(0, 0), Point(10, 0), 5, result));
    EXPECT_EQ(result, Point(4, 0));
}

TEST(GeomLines, SegmentsCollideWithXAlignedSegment)
{
    struct Case
    {
        Point bFrom, bTo;
        bool collide;
    };
    const Case cases[] = {
        {{50, -10}, {50, 10}, true},    {{50, 10}, {60, 20}, false},
        {{-10, -10}, {-10, 10}, false}, {{0, -10}, {0, 10}, true}, // at the end
        {{90, 0}, {150, 0}, true},                                 // horizontal overlap
        {{110, 0}, {150, 0}, false},                               // horizontal, past the end
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinearAlg2D::lineSegmentsCollide(Point(0, 0), Point(100, 0), c.bFrom, c.bTo), c.collide);
}

TEST(GeomLines, SquaredDistanceFromLine)
{
    EXPECT_EQ(LinearAlg2D::getDist2FromLine(Point(5, 7), Point(0, 0), Point(10, 0)), 49);
    EXPECT_EQ(LinearAlg2D::getDist2FromLine(Point(50, 7), Point(0, 0), Point(10, 0)), 49); // a line, not a segment
    EXPECT_EQ(LinearAlg2D::getDist2FromLine(Point(3, 3), Point(0, 0), Point(10, 10)), 0);
    // The distance is 10 / sqrt(2), whose square is exactly 50, so no root or rounding is needed.
    EXPECT_EQ(LinearAlg2D::getDist2FromLine(Point(0, 10), Point(0, 0), Point(10, 10)), 50);
}

TEST(GeomLines, ListPolygonsWrapAndRoundTrip)
{
    geom::Polygons set(ClipperLib::Paths{{{0, 0}, {10, 0}, {10, 10}}, {{5, 5}}});
    geom::ListPolygons lists;
    geom::ListPolyIt::convertPolygonsToLists(set, lists);
    ASSERT_EQ(lists.size(), 2u);
    geom::ListPolygon &first = lists[0];
    geom::ListPolyIt it(first, first.begin());
    // The ring is closed: stepping back from the first point gives the last, and three steps
    // forward return to the start.
    EXPECT_EQ(it.prev().p(), Point(10, 10));
    EXPECT_EQ(it.prev().next(), it);
    EXPECT_EQ(it.next().next().next(), it);

    const geom::ListPolyIt second = it.next();
    // If the new point equals either neighbour, that neighbour is returned and the list does not
    // grow.
    EXPECT_EQ(geom::ListPolyIt::insertPointNonDuplicate(it, second, Point(0, 0)), it);
    EXPECT_EQ(geom::ListPolyIt::insertPointNonDuplicate(it, second, Point(10, 0)), second);
    const geom::ListPolyIt added = geom::ListPolyIt::insertPointNonDuplicate(it, second, Point(5, 0));
    EXPECT_EQ(added.p(), Point(5, 0));
    EXPECT_EQ(added.next(), second);

    // An emptied list must come back as an empty path, so the polygons keep their indices.
    lists[1].clear();
    geom::ListPolyIt::convertListPolygonsToPolygons(lists, set);
    EXPECT_EQ(set.paths, (ClipperLib::Paths{{{0, 0}, {5, 0}, {10, 0}, {10, 10}}, {}}));
}

TEST(GeomLines, Point3Arithmetic)
{
    geom::Point3 a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, geom::Point3(5, -3, 9));
    EXPECT_EQ(b - a, geom::Point3(3, -7, 3));
    EXPECT_EQ(a * b, geom::Point3(4, -10, 18));
    // Integer division cuts toward zero, so -5 / 2 gives -2.
    EXPECT_EQ(b / geom::Point3(3, 2, 4), geom::Point3(1, -2, 1));
    a += b;
    EXPECT_EQ(a, geom::Point3(5, -3, 9));
    a -= b;
    // The subtraction brought a back to (1, 2, 3); doubling gives (2, 4, 6), and the division (1,
    // 4, 2).
    a *= geom::Point3(2, 2, 2);
    a /= geom::Point3(2, 1, 3);
    EXPECT_EQ(a, geom::Point3(1, 4, 2));
    EXPECT_NE(a, b);
}

} // namespace geom_lines_test
