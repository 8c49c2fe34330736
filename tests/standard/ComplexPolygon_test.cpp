/*
 * Checks the operations that turn flat Clipper paths into ComplexPolygons, where each entry has
 * one outline and its holes. Regrouping comes first, including the order of nested islands,
 * followed by offsets, difference and the coordinate limits. Results are compared by signed area,
 * in which holes count negative, and by bounding box. Outputs are often filled beforehand, so that
 * a call that fails to replace old content is caught.
 */
#include "PolygonFixtures.h"
#include "standard/ComplexPolygonOps.h"
#include "standard/PolygonRange.h"
#include <gtest/gtest.h>

namespace complex_polygon_test {

using ClipperLib::Path;
using ClipperLib::Paths;

TEST(ComplexPolygon, RegroupingPutsEnclosingPolygonFirst)
{
    ComplexPolygons list;
    // Three stale entries, one more than the expected result, must not survive the call.
    list.polygons.resize(3);
    // Nested squares alternate between solid and hole: the 1000 square is an outline, the 600
    // square its hole and the 200 square a separate island.
    PolygonToComplexPolygon(Paths{rect(0, 0, 1000, 1000), rect(200, 200, 600, 600), rect(400, 400, 200, 200)}, list);
    ASSERT_EQ(list.polygons.size(), 2u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(list.polygons[0].outline), 1e6);
    ASSERT_EQ(list.polygons[0].holes.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(list.polygons[0].holes[0]), -360000.0);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(list.polygons[1].outline), 40000.0);
    EXPECT_TRUE(list.polygons[1].holes.empty());

    // Flattening lists each outline followed by its holes, then goes on to the next polygon.
    const Paths flat = list;
    ASSERT_EQ(flat.size(), 3u);
    EXPECT_EQ(flat[0], list.polygons[0].outline);
    EXPECT_EQ(flat[1], list.polygons[0].holes[0]);
    EXPECT_EQ(flat[2], list.polygons[1].outline);
    EXPECT_TRUE(Paths(ComplexPolygons()).empty());

    // Even-odd: two copies of one square cancel.
    PolygonToComplexPolygon(Paths{rect(0, 0, 10, 10), rect(0, 0, 10, 10)}, list);
    EXPECT_TRUE(list.polygons.empty());
}

TEST(ComplexPolygon, IslandsOfEarlierHolesComeFirst)
{
    // Two holes, each with an island; the first island holds a hole with its own island.
    const Paths set{rect(0, 0, 3000, 1000),   rect(100, 100, 1200, 800), rect(200, 200, 1000, 600),
                    rect(300, 300, 400, 400), rect(400, 400, 100, 100),  rect(1500, 100, 1400, 800),
                    rect(1600, 200, 100, 100)};
    ComplexPolygons list;
    PolygonToComplexPolygon(set, list);
    ASSERT_EQ(list.polygons.size(), 4u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(list.polygons[0].outline), 3e6);
    EXPECT_EQ(list.polygons[0].holes.size(), 2u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(list.polygons[1].outline), 600000.0); // island of hole 1
    EXPECT_EQ(list.polygons[1].holes.size(), 1u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(list.polygons[2].outline), 10000.0); // its own island
    EXPECT_DOUBLE_EQ(ClipperLib::Area(list.polygons[3].outline), 10000.0); // island of hole 2
    // Both small islands have area 10000, so only the position tells that hole 2's island came
    // last.
    EXPECT_EQ(boxOf(Paths{list.polygons[3].outline}), (Box{1600, 200, 1700, 300}));
}

TEST(ComplexPolygon, FineOffsetRemovesSlivers)
{
    struct Case
    {
        Path in;
        size_t paths;
    };
    // Shrinking by 1 takes 2 off each dimension: a strip 1 wide vanishes, while one 3 wide keeps a
    // core of 1 and grows back to its full size.
    const Case cases[] = {
        {rect(0, 0, 10000, 10000), 1},
        {rect(0, 0, 10000, 1), 0},
        {rect(0, 0, 10000, 3), 1},
    };
    for (const Case &c : cases) {
        Paths out{rect(5, 5, 1, 1)};
        PolyOffset2(Paths{c.in}, -1, 1, out);
        ASSERT_EQ(out.size(), c.paths);
        if (c.paths) {
            EXPECT_EQ(boxOf(out), boxOf(Paths{c.in}));
        }
        ComplexPolygons list;
        PolyOffsetComplexPolygon2(Paths{c.in}, -1, 1, list);
        EXPECT_EQ(list.polygons.size(), c.paths);
    }
    Paths out;
    PolyOffsetScale(Paths{rect(0, 0, 100, 100)}, 7, out);
    EXPECT_EQ(boxOf(out), (Box{-7, -7, 107, 107}));
    PolyOffset2(Paths{}, -1, 1, out);
    EXPECT_TRUE(out.empty());
}

TEST(ComplexPolygon, DifferenceWithMargin)
{
    const Paths subject{rect(0, 0, 200, 100)}, clip{rect(0, 0, 100, 100)};
    struct Case
    {
        bool margin;
        Box box;
    };
    // With the margin the clip reaches 10 units further, which moves the remaining left edge from
    // 100 to 110.
    for (const Case &c : {Case{false, {100, 0, 200, 100}}, Case{true, {110, 0, 200, 100}}}) {
        ComplexPolygons list;
        PolyDifferenceComplexPolygon(subject, clip, list, c.margin);
        ASSERT_EQ(list.polygons.size(), 1u);
        EXPECT_EQ(boxOf(Paths{list.polygons[0].outline}), c.box);
        PolyDifferenceComplexPolygon(subject, subject, list, c.margin);
        EXPECT_TRUE(list.polygons.empty());
    }
}

TEST(ComplexPolygon, CoordinatesTooLargeToScaleGiveNothing)
{
    // The smallest whole number whose product with 100000 exceeds the limit.
    const long long big = kPolygonCoordLimit / 100000 + 1;
    const Paths far{rect(big, 0, 10, 10)};
    Paths out{rect(0, 0, 1, 1)};
    PolyOffset2(far, -1, 1, out);
    EXPECT_TRUE(out.empty());
    out = {rect(0, 0, 1, 1)};
    // Here the coordinates are small and the offset distance alone is too large.
    PolyOffsetScale(Paths{rect(0, 0, 10, 10)}, big, out);
    EXPECT_TRUE(out.empty());
    ComplexPolygons list;
    // The subject would fit, but one clip path out of range is enough to leave the result empty.
    PolyDifferenceComplexPolygon(Paths{rect(0, 0, 10, 10)}, far, list, true);
    EXPECT_TRUE(list.polygons.empty());
    PolyDifferenceComplexPolygon(Paths{rect(big, 0, 100, 10)}, far, list, false); // coarse range is fine
    EXPECT_EQ(list.polygons.size(), 1u);
}

} // namespace complex_polygon_test
