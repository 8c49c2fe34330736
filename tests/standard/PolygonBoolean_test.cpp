/*
 * Checks union, difference, intersection and containment on rectangles given as x, y, width and
 * height, comparing areas that can be added up by hand. The overloads for single paths and path
 * sets must agree with one another.
 */
#include "PolygonFixtures.h"
#include "standard/PolygonBoolean.h"
#include <cmath>
#include <gtest/gtest.h>

namespace polygon_boolean_test {

using ClipperLib::Path;
using ClipperLib::Paths;

TEST(PolygonBoolean, UnionMergesSameOrientation)
{
    const Path a = rect(0, 0, 100, 100), b = rect(50, 50, 100, 100);
    const Paths merged = PolyUnion(a, b);
    ASSERT_EQ(merged.size(), 1u);
    // Two squares of 10000 less the shared 50 by 50 corner.
    EXPECT_DOUBLE_EQ(totalArea(merged), 17500.0);
    EXPECT_EQ(PolyUnion(Paths{a}, b), merged);
    EXPECT_EQ(PolyUnion(Paths{a}, Paths{b}), merged);

    // Area covered twice stays filled here; it does not cancel out as it would under an even-odd
    // rule.
    const Paths self = PolyUnion(a, a);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_DOUBLE_EQ(totalArea(self), 10000.0);
    EXPECT_TRUE(PolyUnion(Paths{}, Paths{}).empty());
}

TEST(PolygonBoolean, DifferenceAndIntersectionReadNesting)
{
    // Outline and hole of the same orientation: even-odd still makes a ring.
    const Paths ring{rect(0, 0, 100, 100), rect(25, 25, 50, 50)};
    // The bar spans x -10 to 110. It crosses the ring's two 25 wide walls, and what remains is two
    // 10 wide ends and the 50 wide stretch over the hole.
    const Path bar = rect(-10, 40, 120, 20);
    EXPECT_DOUBLE_EQ(std::fabs(totalArea(PolyIntersection(ring, Paths{bar}))), 2 * 25.0 * 20);
    EXPECT_DOUBLE_EQ(std::fabs(totalArea(PolyIntersection(ring, bar))), 2 * 25.0 * 20);
    const Paths rest = PolyDifference(Paths{bar}, ring);
    EXPECT_DOUBLE_EQ(std::fabs(totalArea(rest)), 2 * 10.0 * 20 + 50.0 * 20);
    EXPECT_EQ(PolyDifference(bar, ring), rest);

    EXPECT_TRUE(PolyDifference(rect(10, 10, 5, 5), rect(0, 0, 100, 100)).empty());
    EXPECT_TRUE(PolyIntersection(rect(0, 0, 10, 10), rect(20, 20, 10, 10)).empty());
    EXPECT_TRUE(PolyDifference(Paths{}, ring).empty());
}

TEST(PolygonBoolean, InsideMeansNothingLeftOver)
{
    EXPECT_TRUE(InsidePolygon(rect(10, 10, 5, 5), rect(0, 0, 100, 100)));
    // Shared edges count as inside, so a polygon contains itself; an empty path is inside as well.
    EXPECT_TRUE(InsidePolygon(rect(0, 0, 100, 100), rect(0, 0, 100, 100)));
    EXPECT_FALSE(InsidePolygon(rect(90, 90, 20, 20), rect(0, 0, 100, 100)));
    EXPECT_TRUE(InsidePolygon(Path{}, rect(0, 0, 100, 100)));
}

} // namespace polygon_boolean_test
