/*
 * Checks the clean-up helpers that change a path set in place, so each case works on a copy or a
 * fresh set and compares the whole result, order included. The length and area filters act only
 * during a slicing run, which the tests set up with a guard object that lives to the end of the
 * test.
 */
#include "PolygonFixtures.h"
#include "standard/PolygonCleanup.h"
#include "standard/PolygonRange.h"
#include <gtest/gtest.h>

namespace polygon_cleanup_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

TEST(PolygonCleanup, InvalidPointsSplitPolylines)
{
    const IntPoint x(kPolygonCoordLimit + 1, 0);
    const IntPoint p1(1, 1), p2(2, 2), p3(3, 3);
    struct Case
    {
        Paths in, out;
    };
    // A run cut off by an invalid point needs two points to survive, so p1 before x is lost in the
    // first case. The run that ends the path is kept even with one point, as p3 in the second.
    // Empty paths vanish.
    const Case cases[] = {
        {{{p1, x, p2, p3}}, {{p2, p3}}},
        {{{p1, p2, x, p3}}, {{p1, p2}, {p3}}},
        {{{x}}, {}},
        {{{p1}, {}, {p2, p3}}, {{p1}, {p2, p3}}},
        {{{p1, p2, IntPoint(0, -kPolygonCoordLimit - 1)}}, {{p1, p2}}},
        {{{p1, p2}, {x, p3, x, x, p1, p2, p3}}, {{p1, p2}, {p1, p2, p3}}},
    };
    for (const Case &c : cases) {
        Paths set = c.in;
        ProcessPolyLinesValid(set);
        EXPECT_EQ(set, c.out);
    }
}

TEST(PolygonCleanup, DegeneratePointsRemoved)
{
    struct Case
    {
        Paths in, out;
    };
    // Removing a spike's tip leaves its base point twice in a row, so one of those goes too. A
    // path is erased for having too few points only if something was removed from it.
    const Case cases[] = {
        // spike and its repeated base point
        {{{{0, 0}, {100, 0}, {100, 100}, {50, 100}, {50, 150}, {50, 100}, {0, 100}}},
         {{{0, 0}, {100, 0}, {100, 100}, {50, 100}, {0, 100}}}},
        // untouched, collinear middle point included
        {{{{0, 0}, {50, 0}, {100, 0}, {100, 100}}}, {{{0, 0}, {50, 0}, {100, 0}, {100, 100}}}},
        // repeated point
        {{{{0, 0}, {100, 0}, {100, 0}, {100, 100}}}, {{{0, 0}, {100, 0}, {100, 100}}}},
        // short unchanged paths stay
        {{{{0, 0}, {5, 5}}, {{1, 1}}}, {{{0, 0}, {5, 5}}, {{1, 1}}}},
        // collapses below 3 points: erased
        {{{{0, 0}, {100, 0}, {0, 0}, {0, 0}}, rect(0, 0, 5, 5)}, {rect(0, 0, 5, 5)}},
    };
    for (const Case &c : cases) {
        Paths set = c.in;
        cleanDegeneratePolys(set);
        EXPECT_EQ(set, c.out);
    }
}

TEST(PolygonCleanup, SmallPolysByLength)
{
    SliceRunning running;
    // The squares have perimeters of 320 and 400, and only the larger stays. The two-point path
    // goes whatever its length, as a closed path needs three points.
    Paths closed{rect(0, 0, 80, 80), rect(0, 0, 100, 100), {{0, 0}, {500, 0}}};
    cleanSmallPolys(closed, true, 100);
    EXPECT_EQ(closed, (Paths{rect(0, 0, 100, 100)}));

    // limit 250: exactly 250 is kept, 249 erased; open paths need 2 points
    Paths open{{{0, 0}, {250, 0}}, {{0, 0}, {249, 0}}, {{0, 0}}, {{0, 0}, {100, 0}, {100, 200}}};
    cleanSmallPolys(open, false, 100);
    EXPECT_EQ(open, (Paths{{{0, 0}, {250, 0}}, {{0, 0}, {100, 0}, {100, 200}}}));

    // With a limit of 0 no length is too short, so three equal points stay, but the minimum number
    // of points still applies.
    Paths zero{{{0, 0}, {0, 0}, {0, 0}}, {{1, 1}, {2, 2}}};
    cleanSmallPolys(zero, true, 0);
    EXPECT_EQ(zero, (Paths{{{0, 0}, {0, 0}, {0, 0}}}));
}

TEST(PolygonCleanup, SmallPolysByBoxAreaAndEmptyPaths)
{
    SliceRunning running;
    // Areas are 100, 99, none and 100; exactly the limit is kept.
    Paths set{rect(0, 0, 10, 10), rect(0, 0, 9, 11), {}, rect(0, 0, 20, 5)};
    filterSmallPolys(set, 100);
    EXPECT_EQ(set, (Paths{rect(0, 0, 10, 10), rect(0, 0, 20, 5)}));

    Paths withEmpty{{}, rect(0, 0, 1, 1), {}, {}};
    PolyRemoveEmpty(withEmpty);
    EXPECT_EQ(withEmpty, (Paths{rect(0, 0, 1, 1)}));
}

TEST(PolygonCleanup, StoppedRunLeavesPathsAlone)
{
    SliceStopped stopped;
    // Both paths would be filtered out during a run, so an unchanged set shows that the helpers
    // did nothing.
    const Paths original{rect(0, 0, 1, 1), {{0, 0}}};
    Paths set = original;
    cleanSmallPolys(set, true, 100);
    EXPECT_EQ(set, original);
    filterSmallPolys(set, 100);
    EXPECT_EQ(set, original);
    PolyRemoveEmpty(set); // does not depend on a run
    EXPECT_EQ(set, original);
}

} // namespace polygon_cleanup_test
