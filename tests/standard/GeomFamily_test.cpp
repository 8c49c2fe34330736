/*
 * Checks the geom::Polygons family: sorting outlines, holes and islands, clipping and hulls,
 * matrices, and the simplifying and smoothing calls. The hole tests share one set of four paths
 * whose areas differ, so a sum of areas shows which paths were kept. Other expected values are
 * exact point lists, because the order of points and the rounding of coordinates count as part of
 * the result.
 */
#include "PolygonFixtures.h"
#include "standard/polygon.h"
#include <cmath>
#include <gtest/gtest.h>

namespace geom_family_test {

using ClipperLib::Path;
using ClipperLib::Paths;
using geom::Point;
using geom::Polygons;
using geom::PolygonsPart;

namespace {
// What the part lookup returns when no part holds the polygon.
const unsigned int kNone = std::numeric_limits<unsigned int>::max();
// Outline, a hole holding an island, and an empty hole.
const Paths kHoles{rect(0, 0, 3000, 1000), reversed(rect(100, 100, 800, 800)), rect(300, 300, 200, 200),
                   reversed(rect(2000, 100, 500, 500))};
} // namespace

TEST(GeomFamily, TreeWalksAndHoles)
{
    const Polygons set(kHoles);
    const Polygons outside = set.getOutsidePolygons();
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_DOUBLE_EQ(outside.area(), 3e6);

    // The hole of 500 by 500 is empty and gets filled; the 800 by 800 hole stays because an island
    // of 200 by 200 lies in it.
    const Polygons kept = set.removeEmptyHoles();
    ASSERT_EQ(kept.size(), 3u); // outline, filled hole, island
    EXPECT_DOUBLE_EQ(kept.area(), 3e6 - 640000 + 40000);

    const Polygons empty = set.getEmptyHoles();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_DOUBLE_EQ(empty.area(), -250000.0);

    // toPolygons needs a Clipper tree, so one is built from the same paths.
    ClipperLib::Clipper clipper;
    clipper.AddPaths(kHoles, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    const Polygons flat = Polygons::toPolygons(tree);
    ASSERT_EQ(flat.size(), 4u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(flat.paths[0]), 3e6); // each node before its children
}

TEST(GeomFamily, PartsViewPutsIslandsAfterTheirPart)
{
    Polygons set(kHoles);
    // The call reorders the set itself, and the view refers to its polygons by index. The island
    // moves from index 2 to 3, so indices taken before the split no longer fit.
    const geom::PartsView view = set.splitIntoPartsView(true);
    ASSERT_EQ(view.parts.size(), 2u);
    EXPECT_EQ(view.parts[0], (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_EQ(view.parts[1], (std::vector<unsigned int>{3}));
    ASSERT_EQ(set.size(), 4u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(set.paths[3]), 40000.0); // the island, reordered last

    // A start value that is no valid index, so the check on 0 proves that the call wrote it.
    unsigned int outline = 99;
    EXPECT_EQ(view.getPartContaining(2, &outline), 0u);
    EXPECT_EQ(outline, 0u);
    EXPECT_EQ(view.getPartContaining(3, &outline), 1u);
    EXPECT_EQ(outline, 3u);
    EXPECT_EQ(view.getPartContaining(7), kNone);
    EXPECT_EQ(view.assemblePart(0).size(), 3u);
    // An unsuccessful lookup can be passed straight on and yields an empty part.
    EXPECT_TRUE(view.assemblePart(kNone).empty());
    const PolygonsPart island = view.assemblePartContaining(3);
    ASSERT_EQ(island.size(), 1u);
    EXPECT_EQ(island.paths[0], set.paths[3]);
    EXPECT_TRUE(view.assemblePartContaining(42).empty());
}

TEST(GeomFamily, IntersectionsAndHull)
{
    const Path a = rect(0, 0, 100, 100), b = rect(50, 50, 100, 100);
    const Polygons both = geom::ConstPolygonRef(a).intersection(geom::ConstPolygonRef(b));
    EXPECT_DOUBLE_EQ(both.area(), 2500.0);

    const Polygons ring(Paths{rect(0, 0, 100, 100), rect(25, 25, 50, 50)}); // even-odd ring
    // The line at height 50 runs inside the ring from 0 to 25 and from 75 to 100, so two pieces of
    // 25 remain and the stretch over the hole is cut out.
    const Polygons pieces = ring.intersectionPolyLines(Polygons(Paths{{{-50, 50}, {150, 50}}}));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces.polyLineLength(), 50);

    // The squares leave a gap of 4000, and the exact hull would be 6000 by 1000. The lower bound
    // allows a sag of 40 along both the top and the bottom of the gap.
    const Polygons two(Paths{rect(0, 0, 1000, 1000), rect(5000, 0, 1000, 1000)});
    const Polygons hull = two.approxConvexHull(0);
    ASSERT_EQ(hull.size(), 1u);
    const Box box = boxOf(hull.paths);
    EXPECT_NEAR(box.minX, 0, 15);
    EXPECT_NEAR(box.maxX, 6000, 15);
    // The gap between them is bridged, sagging a few tens of units under the large round tool.
    EXPECT_GT(hull.area(), 6000.0 * 1000 - 2 * 4000 * 40);
    EXPECT_LE(hull.area(), 6000.0 * 1000);
    // Grown by 500, the hull measures 7000 by 2000; each rounded corner lacks a 500 square minus a
    // quarter circle, which gives (4 - pi) * 500 * 500 for all four.
    const double rounded = 7000.0 * 2000 - (4 - M_PI) * 500 * 500;
    EXPECT_NEAR(two.approxConvexHull(500).area(), rounded, rounded * 0.02);

    EXPECT_EQ(geom::ConstPolygonRef(a).offset(0).paths, Paths{a});
    EXPECT_EQ(boxOf(geom::ConstPolygonRef(a).offset(10).paths), (Box{-10, -10, 110, 110}));
}

TEST(GeomFamily, MatrixTransforms)
{
    Path path{{10, 20}, {-3, 7}};
    geom::PolygonRef ref(path);
    // A quarter turn counter-clockwise: x becomes -y and y becomes x, so (10, 20) goes to (-20,
    // 10).
    ref.applyMatrix(geom::PointMatrix(0, -1, 1, 0));
    EXPECT_EQ(path, (Path{{-20, 10}, {-7, -3}}));
    ref.applyMatrix(geom::PointMatrix(0.5, 0, 0, 0.5));
    // Fractions are cut toward zero: -3.5 becomes -3 and -1.5 becomes -1.
    EXPECT_EQ(path, (Path{{-10, 5}, {-3, -1}}));

    const double m[9] = {1, 0, 100, 0, 1, -50, 0, 0, 2}; // translate, then divide by 2
    // The division applies after the shift: (-10 + 100) / 2 = 45 and (5 - 50) / 2 = -22.5, cut to
    // -22.
    ref.applyMatrix(geom::Point3Matrix(m));
    EXPECT_EQ(path, (Path{{45, -22}, {48, -25}}));
}

TEST(GeomFamily, SimplifyRemovesNeedlessPoints)
{
    struct Case
    {
        Path in;
        Path out;
    };
    // A point 2 off the straight line goes, but one 20 off stays although 20 is below the limit of
    // 25, so that limit is no plain distance. Paths left with too few points come back empty
    // rather than as a line.
    const Case cases[] = {
        {{{0, 0}, {500, 2}, {1000, 0}, {1000, 1000}, {0, 1000}}, rect(0, 0, 1000, 1000)}, // within error
        {{{0, 0}, {500, 20}, {1000, 0}, {1000, 1000}, {0, 1000}},
         {{0, 0}, {500, 20}, {1000, 0}, {1000, 1000}, {0, 1000}}},                         // kept
        {{{0, 0}, {1000, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, rect(0, 0, 1000, 1000)}, // repeat
        {{{0, 0}, {3, 1}, {6, 0}, {6, 4}}, {}},                                            // all tiny
        {{{0, 0}, {5, 5}}, {}},
    };
    for (const Case &c : cases) {
        Path p = c.in;
        geom::PolygonRef(p).simplify(100, 25);
        EXPECT_EQ(p, c.out);
    }
}

TEST(GeomFamily, SmoothingRemovesZigzagsAndClusters)
{
    // A small notch: in along x, a short step back, on again.
    const Path zigzag{{0, 0}, {500, 0}, {500, 20}, {520, 20}, {520, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    // The steps of 20 are shorter than the limit of 50, so the notch loses points, while the path
    // must still begin at the same point.
    const Polygons smoothed = Polygons(Paths{zigzag}).smooth(50);
    ASSERT_EQ(smoothed.size(), 1u);
    EXPECT_LT(smoothed.paths[0].size(), zigzag.size());
    EXPECT_EQ(smoothed.paths[0].front(), zigzag.front());
    EXPECT_EQ(Polygons(Paths{zigzag}).smooth(5).paths[0], zigzag); // steps longer than the limit stay
    // A path of two points is dropped, but a triangle survives although its short sides are below
    // the limit.
    const Polygons shortOnes = Polygons(Paths{{{0, 0}, {1, 1}}, {{0, 0}, {10, 0}, {0, 10}}}).smooth(50);
    EXPECT_EQ(shortOnes.paths, (Paths{{{0, 0}, {10, 0}, {0, 10}}}));

    const Path cluster{{0, 0}, {1000, 0}, {1003, 2}, {1006, 0}, {1006, 1000}, {0, 1000}};
    const Polygons tidy = Polygons(Paths{cluster}).smooth2(10, 0);
    ASSERT_EQ(tidy.size(), 1u);
    // Only the middle point of the cluster goes; its neighbours stay, so the corner does not move.
    EXPECT_EQ(tidy.paths[0], (Path{{0, 0}, {1000, 0}, {1006, 0}, {1006, 1000}, {0, 1000}}));
    // Holes (area below minArea) and short paths are copied unchanged; empty paths dropped.
    const Polygons asIs = Polygons(Paths{reversed(cluster), rect(0, 0, 2, 2), {}}).smooth2(10, 0);
    EXPECT_EQ(asIs.paths, (Paths{reversed(cluster), rect(0, 0, 2, 2)}));
}

TEST(GeomFamily, SmoothOutwardCutsSharpInwardCorners)
{
    // Counter-clockwise outline with a deep narrow notch from the top edge.
    const Path notch{{0, 0}, {2000, 0}, {2000, 2000}, {1100, 2000}, {1000, 200}, {900, 2000}, {0, 2000}};
    // The notch closes at about 6 degrees, far below the 60 given here, while the square's corners
    // of 90 degrees are above it.
    const Polygons cut = Polygons(Paths{notch}).smooth_outward(60, 400);
    ASSERT_EQ(cut.size(), 1u);
    const Path &p = cut.paths[0];
    EXPECT_EQ(std::count(p.begin(), p.end(), Point(1000, 200)), 0) << "the sharp corner is cut";
    // Cutting the corner fills part of the notch, so the area must grow.
    EXPECT_GT(std::fabs(ClipperLib::Area(p)), std::fabs(ClipperLib::Area(notch)));
    // Wide corners stay.
    EXPECT_EQ(Polygons(Paths{rect(0, 0, 1000, 1000)}).smooth_outward(60, 400).paths, Paths{rect(0, 0, 1000, 1000)});
    // Triangles are copied, tiny paths dropped.
    const Path tri{{0, 0}, {10, 0}, {0, 10}};
    // The triangle has corners of 45 degrees, under the limit, yet it has no point to spare.
    EXPECT_EQ(Polygons(Paths{tri, {{0, 0}}}).smooth_outward(60, 400).paths, Paths{tri});
}

} // namespace geom_family_test
