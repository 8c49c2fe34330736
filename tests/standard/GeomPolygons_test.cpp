/*
 * Checks offsetting, splitting into parts, point-in-polygon tests and measurements of
 * geom::Polygons. Expected areas are written as sums of squares, so the shape behind a number
 * stays readable. Holes are given as reversed rectangles where direction matters, and as plain
 * nested ones where the fill rule decides. Several tests also fix what an empty set returns, which
 * differs from call to call.
 */
#include "PolygonFixtures.h"
#include "standard/polygon.h"
#include <cmath>
#include <gtest/gtest.h>

namespace geom_polygons_test {

using ClipperLib::Path;
using ClipperLib::Paths;
using geom::Point;
using geom::Polygons;
using geom::PolygonsPart;

TEST(GeomOffset, ZeroDistanceReturnsInputUnchanged)
{
    // Two overlapping squares and a path that crosses itself: any union would change them, so
    // equality shows that a distance of 0 skips the clipping altogether.
    const Paths messy{rect(0, 0, 100, 100), rect(50, 50, 100, 100), {{0, 0}, {100, 100}, {100, 0}, {0, 100}}};
    EXPECT_EQ(Polygons(messy).offset(0, ClipperLib::jtMiter, 1.2).paths, messy);
}

TEST(GeomOffset, UnitesThenOffsets)
{
    struct Case
    {
        Paths in;
        int distance;
        ClipperLib::JoinType join;
        size_t paths;
        double area;
    };
    // The first two squares unite to a shape 15000 wide, which grows to 17000 and keeps two
    // notches of 5000 by 5000. Shrinking by 1000 needs more than 2000 of width, so the 1500 square
    // vanishes, while shrinking by 500 leaves 500. Growing a part by 100 narrows its hole from 400
    // to 200.
    const Case cases[] = {
        {{rect(0, 0, 10000, 10000), rect(5000, 5000, 10000, 10000)},
         1000,
         ClipperLib::jtMiter,
         1,
         17000.0 * 17000 - 2 * 5000.0 * 5000},
        {{rect(0, 0, 1500, 1500)}, -1000, ClipperLib::jtMiter, 0, 0},
        {{rect(0, 0, 1500, 1500)}, -500, ClipperLib::jtMiter, 1, 500.0 * 500},
        {{rect(0, 0, 1000, 1000), reversed(rect(300, 300, 400, 400))},
         100,
         ClipperLib::jtMiter,
         2,
         1200.0 * 1200 - 200.0 * 200},
        {{}, 1000, ClipperLib::jtRound, 0, 0},
    };
    for (const Case &c : cases) {
        const Polygons out = Polygons(c.in).offset(c.distance, c.join, 1.2);
        ASSERT_EQ(out.size(), c.paths) << c.distance;
        EXPECT_NEAR(out.area(), c.area, 1e-6);
    }
}

TEST(GeomOffset, RoundJoinsStayNearTheArcAndLowMiterLimitsActAsTwo)
{
    const Polygons square(Paths{rect(0, 0, 10000, 10000)});
    const Polygons round = square.offset(2000, ClipperLib::jtRound, 1.2);
    ASSERT_EQ(round.size(), 1u);
    // Every point lies within 10 units of the exact rounded outline.
    for (const Point &p : round.paths[0]) {
        // How far the point lies beyond the square along X, and 0 between its sides; together with
        // dy this gives the distance to the square, which should be the offset of 2000.
        const double dx = std::max({0.0, -double(p.X), double(p.X) - 10000});
        const double dy = std::max({0.0, -double(p.Y), double(p.Y) - 10000});
        const double d = std::sqrt(dx * dx + dy * dy);
        EXPECT_LE(std::fabs(d - 2000), 10.0) << p.X << "," << p.Y;
    }
    // The grown square of 14000 less what the four corners of radius 2000 lose by being rounded.
    const double exact = 14000.0 * 14000 - (4 - M_PI) * 2000 * 2000;
    EXPECT_NEAR(round.area(), exact, exact * 0.002);

    // A spike whose miter would reach far: limits of -0.5 and 2 both square it at 2x.
    const Polygons spike(Paths{{{0, 0}, {10000, 0}, {0, 1000}}});
    EXPECT_EQ(spike.offset(500, ClipperLib::jtMiter, -0.5).paths, spike.offset(500, ClipperLib::jtMiter, 2.0).paths);
    EXPECT_EQ(spike.offset(500, ClipperLib::jtMiter, 1.2).paths, spike.offset(500, ClipperLib::jtMiter, 2.0).paths);
}

TEST(GeomSplitIntoParts, IslandBeforeEnclosingPart)
{
    const Polygons set(Paths{rect(0, 0, 1000, 1000), reversed(rect(100, 100, 800, 800)), rect(300, 300, 200, 200)});
    // The island comes before the part around it, the opposite of splitIntoPartsView. Within a
    // part the outline stays first and its holes follow.
    const std::vector<PolygonsPart> parts = set.splitIntoParts(true);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0].size(), 1u);
    EXPECT_DOUBLE_EQ(parts[0].area(), 40000.0);
    ASSERT_EQ(parts[1].size(), 2u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(parts[1].paths[0]), 1e6);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(parts[1].paths[1]), -640000.0);
    EXPECT_EQ(set.size(), 3u) << "the set itself is unchanged";
}

TEST(GeomSplitIntoParts, UnionAllChoosesFillRule)
{
    const Polygons nested(Paths{rect(0, 0, 1000, 1000), rect(100, 100, 800, 800)});
    // With true, both squares wind the same way and merge into one solid part.
    const std::vector<PolygonsPart> all = nested.splitIntoParts(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].size(), 1u);
    EXPECT_DOUBLE_EQ(all[0].area(), 1e6);
    // With false, the even-odd rule turns the inner square into a hole.
    const std::vector<PolygonsPart> evenOdd = nested.splitIntoParts(false);
    ASSERT_EQ(evenOdd.size(), 1u);
    EXPECT_EQ(evenOdd[0].size(), 2u);
    EXPECT_DOUBLE_EQ(evenOdd[0].area(), 1e6 - 640000);
    EXPECT_TRUE(Polygons().splitIntoParts(true).empty());
}

TEST(GeomPolygons, InsideTests)
{
    const Polygons ring(Paths{rect(0, 0, 100, 100), reversed(rect(30, 30, 40, 40))});
    struct Case
    {
        // The first two flags are the answers of Polygons without and with the border counted; the
        // last two are those of PolygonsPart.
        Point p;
        bool in, inBorder, part, partBorder;
    };
    // On a hole's edge the two classes disagree: a part reports the point as inside without the
    // border flag and outside with it, the reverse of Polygons. Code that swaps one class for the
    // other changes its result there.
    const Case cases[] = {
        {{10, 10}, true, true, true, true},      {{50, 50}, false, false, false, false},
        {{0, 50}, false, true, false, true},  // on the outline
        {{30, 50}, false, true, true, false}, // on the hole's edge
        {{150, 50}, false, false, false, false},
    };
    PolygonsPart part;
    part.paths = ring.paths;
    for (const Case &c : cases) {
        EXPECT_EQ(ring.inside(c.p, false), c.in) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(ring.inside(c.p, true), c.inBorder);
        EXPECT_EQ(ring.insideOld(c.p, false), c.in);
        EXPECT_EQ(ring.insideOld(c.p, true), c.inBorder);
        EXPECT_EQ(part.inside(c.p, false), c.part);
        EXPECT_EQ(part.inside(c.p, true), c.partBorder);
    }
    // A single path knows nothing of the hole, so the ring's empty middle counts as inside its
    // outline.
    EXPECT_TRUE(ring[0]._inside(Point(50, 50)));
    EXPECT_FALSE(ring[0]._inside(Point(0, 50)));
    EXPECT_TRUE(ring[0]._inside(Point(100, 100), true));
    EXPECT_FALSE(Polygons().insideOld(Point(0, 0), true));
    EXPECT_FALSE(PolygonsPart().inside(Point(0, 0), true));
}

TEST(GeomPolygons, FindInsideGivesInnermostPolygon)
{
    const unsigned int none = std::numeric_limits<unsigned int>::max();
    const Polygons nested(Paths{rect(0, 0, 100, 100), rect(20, 20, 60, 60), rect(200, 0, 10, 10)});
    EXPECT_EQ(nested.findInside(Point(10, 50)), 0u);
    EXPECT_EQ(nested.findInside(Point(50, 50)), none); // inside two: even count
    EXPECT_EQ(nested.findInside(Point(205, 5)), 2u);
    EXPECT_EQ(nested.findInside(Point(150, 50)), none);
    EXPECT_EQ(nested.findInside(Point(20, 50), true), 1u);
    // An empty set yields 0 rather than the none value, so a result of 0 does not prove that a
    // polygon exists.
    EXPECT_EQ(Polygons().findInside(Point(0, 0)), 0u);
}

TEST(GeomPolygons, Measures)
{
    const Polygons set(Paths{rect(0, 0, 10, 10), reversed(rect(2, 2, 3, 3)), {{0, 0}, {1, 1}, {1, 4}}});
    EXPECT_EQ(set.pointCount(), 11u);
    // Paths are measured as open lines, without the closing side: 3 * 10, then 3 * 3, then the
    // root of 2 cut to 1, plus 3.
    EXPECT_EQ(set.polyLineLength(), 30 + 9 + 1 + 3);
    EXPECT_DOUBLE_EQ(set.area(), 100.0 - 9 + ClipperLib::Area(set.paths[2]));
    EXPECT_FALSE(set.empty());
    EXPECT_TRUE(Polygons().empty());

    struct Case
    {
        Path path;
        long long length;
        bool shorter;
    };
    // The closing side does count here, and the comparison is strict: a square with sides of 10 is
    // shorter than 41 but not than 40. An empty path passes even for length 0.
    const Case cases[] = {
        {rect(0, 0, 10, 10), 41, true},
        {rect(0, 0, 10, 10), 40, false},
        // truncated segments add up to 2 + 1 + 1, though the true length is 5.66
        {{{0, 0}, {1, 1}, {2, 2}}, 5, true},
        {{{0, 0}, {1, 1}, {2, 2}}, 4, false},
        {{}, 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(geom::ConstPolygonRef(c.path).shorterThan(c.length), c.shorter);
}

} // namespace geom_polygons_test
