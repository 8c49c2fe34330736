/*
 * Checks growing and shrinking of closed paths, widening of an open line into a band, and the
 * offset that also drops pieces too narrow for a given width. Results are compared by path count,
 * bounding box and signed area rather than by vertex order. The plain offset serves as the
 * reference for the safe one, which must match it when its last argument is false.
 */
#include "PolygonFixtures.h"
#include "standard/PolygonOffset.h"
#include <gtest/gtest.h>

namespace polygon_offset_test {

using ClipperLib::Path;
using ClipperLib::Paths;

TEST(PolygonOffset, SquareGrowsAndShrinksWithSharpCorners)
{
    struct Case
    {
        long long distance;
        size_t paths;
        Box box;
    };
    // Each side moves by the distance, so -5000 uses up the whole 10000 square and -4000 leaves
    // one of 2000.
    const Case cases[] = {
        {-5000, 0, {0, 0, 0, 0}},
        {-4000, 1, {4000, 4000, 6000, 6000}},
        {1000, 1, {-1000, -1000, 11000, 11000}},
        {0, 1, {0, 0, 10000, 10000}},
    };
    const Path square = rect(0, 0, 10000, 10000);
    for (const Case &c : cases) {
        const Paths set = PolyOffset(Paths{square}, c.distance, false);
        ASSERT_EQ(set.size(), c.paths) << c.distance;
        // An empty result has no set[0] to look at.
        if (c.paths == 0)
            continue;
        EXPECT_EQ(boxOf(set), c.box);
        EXPECT_EQ(set[0].size(), 4u) << "mitred corners stay single points";
        EXPECT_EQ(PolyOffset(square, c.distance), set);
    }
    EXPECT_TRUE(PolyOffset(Paths{}, 1000).empty());
}

TEST(PolygonOffset, HolesShrinkWhenGrowing)
{
    const Paths ring{rect(0, 0, 10000, 10000), reversed(rect(3000, 3000, 4000, 4000))};
    const Paths grown = PolyOffset(ring, 1000);
    ASSERT_EQ(grown.size(), 2u);
    // The hole runs the other way and has negative area, so the sum subtracts it. Its side falls
    // from 4000 to 2000 while the outline grows to 12000.
    EXPECT_DOUBLE_EQ(totalArea(grown), 12000.0 * 12000 - 2000.0 * 2000);
}

TEST(PolygonOffset, OpenBandHasButtEnds)
{
    const Paths band = OpenPolyOffset(Path{{0, 0}, {10000, 0}}, 500);
    ASSERT_EQ(band.size(), 1u);
    // The band reaches 500 to either side but keeps x from 0 to 10000, with nothing added past the
    // ends.
    EXPECT_EQ(boxOf(band), (Box{0, -500, 10000, 500}));
}

TEST(PolygonOffset, SafeOffsetWithoutFlagIsPlainOffset)
{
    const Paths set{rect(0, 0, 10000, 500), rect(20000, 0, 8000, 8000)};
    for (int width : {0, 400, 3000}) {
        // The dummy square shows that the output is replaced, not appended to.
        Paths out{rect(1, 1, 1, 1)};
        PolyOffsetSafe(set, -200, width, out, false);
        EXPECT_EQ(out, PolyOffset(set, -200));
        Paths extra{rect(1, 1, 1, 1)};
        PolyOffsetSafe(set, -200, -300, width, out, &extra, false);
        EXPECT_EQ(out, PolyOffset(set, -200));
        EXPECT_EQ(extra.size(), 1u) << "extra untouched without the flag";
    }
}

TEST(PolygonOffset, SafeOffsetDropsNarrowPieces)
{
    Paths out{rect(1, 1, 1, 1)};
    PolyOffsetSafe(Paths{rect(0, 0, 10000, 10000)}, -200, 400, out, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(boxOf(out), (Box{200, 200, 9800, 9800}));

    // A plain offset would leave a strip 100 high, 500 - 2 * 200, which is too narrow for the
    // width of 400.
    PolyOffsetSafe(Paths{rect(0, 0, 10000, 500)}, -200, 400, out, true);
    EXPECT_TRUE(out.empty());

    // Outward: a gap narrower than about the width closes.
    const Paths pair{rect(0, 0, 5000, 5000), rect(5300, 0, 5000, 5000)};
    PolyOffsetSafe(pair, 100, 400, out, true);
    ASSERT_EQ(out.size(), 1u);
    // The plain offset leaves 300 - 2 * 100 = 100 of the gap, so the pieces stay apart.
    EXPECT_EQ(PolyOffset(pair, 100).size(), 2u);
}

TEST(PolygonOffset, SafeOffsetAppendsGivenUpBand)
{
    const Paths set{rect(0, 0, 10000, 10000), rect(20000, 0, 10000, 500)};
    Paths out;
    Paths extra{rect(-50, -50, 10, 10)};
    PolyOffsetSafe(set, -200, -200, 400, out, &extra, true);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_GE(extra.size(), 2u);
    EXPECT_EQ(extra[0], rect(-50, -50, 10, 10)) << "earlier paths kept";
    // The narrow strip, lost by the safe offset, shows up in the band.
    const Paths band(extra.begin() + 1, extra.end());
    const Box b = boxOf(band);
    // The large square ends at x = 10000, so only the strip can put the band this far right.
    EXPECT_GE(b.maxX, 29000);
    PolyOffsetSafe(set, -200, -200, 400, out, nullptr, true); // no extra set is fine
    EXPECT_EQ(out.size(), 1u);
}

} // namespace polygon_offset_test
