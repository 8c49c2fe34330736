/*
 * Checks the tolerance-based thinning of closed and open paths, first on single paths and then on
 * sets. DouglasPeuckerSimplifier edits a path in place and may leave two points, whereas the
 * polygon forms built for closed outlines also remove what has collapsed. The set forms obey the
 * shared slicing flag.
 */
#include "PolygonFixtures.h"
#include "standard/PolygonSimplify.h"
#include <gtest/gtest.h>

namespace polygon_simplify_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {
// Square with an extra point `off` units outside the middle of its bottom side.
Path dentedSquare(long long off) { return {{0, 0}, {500, -off}, {1000, 0}, {1000, 1000}, {0, 1000}}; }
} // namespace

TEST(PolygonSimplify, ToleranceDecidesWhatStays)
{
    struct Case
    {
        Path in;
        int tolerance;
        bool closed;
        Path out;
    };
    // In the last case (1005, 1008) is 25 + 64 = 89 from its predecessor in squared distance,
    // under 12 * 12 = 144, so it goes.
    const Case cases[] = {
        {dentedSquare(5), 0, true, dentedSquare(5)},
        {dentedSquare(5), 12, true, rect(0, 0, 1000, 1000)},
        {dentedSquare(13), 12, true, dentedSquare(13)},
        {dentedSquare(12), 12, true, rect(0, 0, 1000, 1000)}, // equal distance is dropped
        {{{0, 0}, {1, 0}}, 12, true, {{0, 0}, {1, 0}}},       // too short to touch
        // open: straight run collapses to its ends
        {{{0, 0}, {100, 3}, {200, 0}, {300, 2}}, 12, false, {{0, 0}, {300, 2}}},
        // open polyline ending where it began loses its last point
        {{{0, 0}, {100, 0}, {100, 100}, {0, 0}}, 12, false, {{0, 0}, {100, 0}, {100, 100}}},
        // radial pre-filter drops close neighbours
        {{{0, 0}, {1000, 0}, {1000, 1000}, {1005, 1008}, {0, 1000}},
         12,
         false,
         {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}},
    };
    for (const Case &c : cases) {
        // The simplifier changes its argument, so it works on a copy of the constant case.
        Path p = c.in;
        DouglasPeuckerSimplifier(p, c.tolerance, c.closed);
        EXPECT_EQ(p, c.out);
    }
}

TEST(PolygonSimplify, LargeToleranceSquaresWithoutOverflow)
{
    // 100000^2 does not fit in 32 bits.
    Path p = dentedSquare(60000);
    DouglasPeuckerSimplifier(p, 100000, true);
    EXPECT_EQ(p.size(), 2u);
    // The peak is 90000 above the chord, within the tolerance, while its neighbours are more than
    // 200000 away, so closeness alone cannot remove it.
    Path q = {{0, 0}, {200000, 90000}, {400000, 0}};
    DouglasPeuckerSimplifier(q, 100000, false);
    EXPECT_EQ(q, (Path{{0, 0}, {400000, 0}}));
}

TEST(PolygonSimplify, PolygonFormsEraseCollapsedPaths)
{
    Path two{{0, 0}, {5, 5}};
    simplifyPoly(two, 12);
    EXPECT_TRUE(two.empty());
    // The third point is only 5 units off, which leaves two points. That is no polygon, so the
    // path is emptied.
    Path thin{{0, 0}, {1000, 0}, {1000, 5}};
    simplifyPoly(thin, 12);
    EXPECT_TRUE(thin.empty());
    Path square = dentedSquare(5);
    simplifyPoly(square, 12);
    EXPECT_EQ(square, rect(0, 0, 1000, 1000));

    Path openShort{{0, 0}, {5, 5}};
    simplifyOpenPoly(openShort, 12);
    // For an open path two points are still a valid line, so it stays.
    EXPECT_EQ(openShort.size(), 2u);

    SliceRunning running;
    Paths set{dentedSquare(5), {{0, 0}, {1, 1}}, {{0, 0}, {1000, 0}, {1000, 5}}, rect(0, 0, 50, 50)};
    simplifyPolys(set, 12);
    // Collapsed paths are taken out of the set and the survivors keep their order.
    EXPECT_EQ(set, (Paths{rect(0, 0, 1000, 1000), rect(0, 0, 50, 50)}));

    Paths open{{{0, 0}, {100, 3}, {200, 0}}, {{5, 5}}, {{0, 0}, {4, 0}, {0, 0}}};
    simplifyOpenPolys(open, 12);
    // The single point is erased, but a line that shrinks to two equal points stays.
    EXPECT_EQ(open, (Paths{{{0, 0}, {200, 0}}, {{0, 0}, {0, 0}}}));
}

TEST(PolygonSimplify, StoppedRunLeavesSetsAlone)
{
    SliceStopped stopped;
    // A running pass would change both paths, flattening the dent and erasing the single point, so
    // equality shows that neither was touched.
    const Paths original{dentedSquare(5), {{0, 0}}};
    Paths set = original;
    simplifyPolys(set, 12);
    EXPECT_EQ(set, original);
    simplifyOpenPolys(set, 12);
    EXPECT_EQ(set, original);
}

} // namespace polygon_simplify_test
