/*
 * Checks how walls are made from part outlines: their positions, when they stop, which parts a
 * layer loses and how narrow regions become centre lines. Most tests build parts with makePart and
 * run them through MakePartWalls for one part or MakeLayerWalls for a layer, which also drops
 * parts. The fixture raises the shared slice flag around each test. The last test feeds
 * ClassifyThinWalls directly with hand-made lines.
 */
#include "ClipperShapes.h"
#include "slice/LayerWalls.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace layer_walls_test {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using shapes::rectPath;

namespace {

// Reversing the rectangle gives it the orientation opposite to an outer loop, which is how
// expectRing tells the two apart.
Path hole(cInt x0, cInt y0, cInt x1, cInt y1)
{
    Path p = rectPath(x0, y0, x1, y1);
    std::reverse(p.begin(), p.end());
    return p;
}

// The bounds are filled in as well, and a later test uses them to recognise which part survived.
PolyPart makePart(const Paths &outline)
{
    PolyPart part;
    part.outline = outline;
    PolyBoundingBox(outline, part.boundsMin, part.boundsMax);
    return part;
}

class LayerWallsTest : public ::testing::Test
{
protected:
    void SetUp() override { SliceRunFlag::sliceFlag = true; }
    void TearDown() override { SliceRunFlag::sliceFlag = false; }
};

// Outer box and hole box of a wall made of one outline and one hole.
struct Ring
{
    // One minimum and one maximum serve both axes, so this fits only squares placed alike in X and
    // Y.
    cInt outerMin;
    cInt outerMax;
    cInt holeMin;
    cInt holeMax;
};

// The order of the two loops isn't relied on; the orientation picks the outer one. A failed ASSERT
// leaves only this helper, and the calling test goes on.
void expectRing(const Paths &wall, const Ring &ring)
{
    ASSERT_EQ(wall.size(), 2u);
    const Path &outer = ClipperLib::Orientation(wall[0]) ? wall[0] : wall[1];
    const Path &inner = ClipperLib::Orientation(wall[0]) ? wall[1] : wall[0];
    IntPoint lo;
    IntPoint hi;
    PolyBoundingBox(outer, lo, hi);
    EXPECT_EQ(lo, IntPoint(ring.outerMin, ring.outerMin));
    EXPECT_EQ(hi, IntPoint(ring.outerMax, ring.outerMax));
    PolyBoundingBox(inner, lo, hi);
    EXPECT_EQ(lo, IntPoint(ring.holeMin, ring.holeMin));
    EXPECT_EQ(hi, IntPoint(ring.holeMax, ring.holeMax));
}

TEST_F(LayerWallsTest, SquareWithHoleForZeroOneAndThreeWalls)
{
    const Paths outline{rectPath(0, 0, 10000, 10000), hole(3000, 3000, 7000, 7000)};
    struct Case
    {
        int insets;
        std::vector<Ring> walls;
    };
    // With a width of 400 the walls lie 200, 600 and 1000 from the outline. The outer square
    // shrinks while the hole grows: the first wall runs from 0 + 200 to 10000 - 200, and around
    // the hole from 3000 - 200 to 7000 + 200.
    const Case cases[] = {
        {0, {}}, // the outline itself
        {1, {{200, 9800, 2800, 7200}}},
        {3, {{200, 9800, 2800, 7200}, {600, 9400, 2400, 7600}, {1000, 9000, 2000, 8000}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.insets);
        PolyPart part = makePart(outline);
        MakePartWalls(part, {400, c.insets, false});
        // The travel boundary is one width inside the outline.
        expectRing(part.innerBoundary, {400, 9600, 2600, 7400});
        EXPECT_TRUE(part.thinWalls.empty());
        EXPECT_TRUE(part.thinWallClosed.empty());
        // Zero walls still leaves one entry, the unchanged outline, so the list isn't empty and
        // the ring checks below don't apply.
        if (c.insets == 0) {
            ASSERT_EQ(part.insets.size(), 1u);
            EXPECT_EQ(part.insets[0], outline);
            continue;
        }
        ASSERT_EQ(part.insets.size(), c.walls.size());
        for (size_t i = 0; i < c.walls.size(); ++i) {
            SCOPED_TRACE(i);
            expectRing(part.insets[i], c.walls[i]);
        }
        // Without combed travel nobody reads the boundary: the walls stay, the boundary is not made.
        PolyPart unbounded = makePart(outline);
        // Filled beforehand, so the check for an empty boundary proves that an old one is cleared
        // and not merely left unset.
        unbounded.innerBoundary = outline;
        MakePartWalls(unbounded, {400, c.insets, false, false});
        EXPECT_EQ(unbounded.insets, part.insets);
        EXPECT_TRUE(unbounded.innerBoundary.empty());
    }
}

TEST_F(LayerWallsTest, WallsStopWhereThePartRunsOut)
{
    // A 2 mm square takes two walls of 400 (at 200 and 600); the third
    // (1000 inward) would be empty, so walls stop there.
    PolyPart part = makePart({rectPath(0, 0, 2000, 2000)});
    MakePartWalls(part, {400, 5, false});
    EXPECT_EQ(part.insets.size(), 2u);
}

TEST_F(LayerWallsTest, LayerDropsPartsWithoutWalls)
{
    LayerInfo layer;
    layer.parts.push_back(makePart({rectPath(0, 0, 10000, 300)})); // narrower than a line
    layer.parts.push_back(makePart({rectPath(20000, 0, 30000, 10000)}));

    // Copied before either call, because MakeLayerWalls removes parts from the layer it is given.
    LayerInfo negative = layer;
    // A negative count gives no walls at all, so even the wide part is dropped, unlike with a
    // count of zero.
    MakeLayerWalls(negative, {400, -1, false});
    EXPECT_TRUE(negative.parts.empty());

    MakeLayerWalls(layer, {400, 2, false});
    ASSERT_EQ(layer.parts.size(), 1u);
    // The lower corner shows that the wide part is the one that stayed.
    EXPECT_EQ(layer.parts[0].boundsMin, IntPoint(20000, 0));
    EXPECT_EQ(layer.parts[0].insets.size(), 2u);
}

TEST_F(LayerWallsTest, NarrowIslandBecomesThinWallWhenAsked)
{
    const Paths strip{rectPath(0, 0, 10000, 300)};
    LayerInfo layer;
    layer.parts.push_back(makePart(strip));
    MakeLayerWalls(layer, {400, 2, true});
    ASSERT_EQ(layer.parts.size(), 1u);
    const PolyPart &part = layer.parts[0];
    // The empty walls stay, keeping the wall positions.
    ASSERT_EQ(part.insets.size(), 2u);
    EXPECT_TRUE(part.insets[0].empty());
    EXPECT_TRUE(part.insets[1].empty());
    ASSERT_FALSE(part.thinWalls.empty());
    EXPECT_EQ(part.thinWallClosed.size(), part.thinWalls.size());
    // Some polyline runs along the middle of the strip.
    bool alongMiddle = false;
    // The strip is 300 high, so its middle is Y = 150. One segment must cover over 9000 of the
    // 10000 length; the absolute value accepts either direction, and the missing rest allows for
    // shortened ends.
    for (const Path &line : part.thinWalls) {
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i - 1].Y == 150 && line[i].Y == 150 && std::llabs(line[i].X - line[i - 1].X) > 9000)
                alongMiddle = true;
        }
    }
    EXPECT_TRUE(alongMiddle);
}

TEST_F(LayerWallsTest, ThinWallsBesideARealWall)
{
    // A 4 mm square with a 300 um wide tab: the square gets its wall, the tab
    // a centre line.
    const Path shape{{0, 0},       {4000, 0},    {4000, 1850}, {9000, 1850},
                     {9000, 2150}, {4000, 2150}, {4000, 4000}, {0, 4000}};
    PolyPart part = makePart({shape});
    // The tab is 300 high, less than the width of 400, so no wall fits into it, while the square
    // has room for one.
    MakePartWalls(part, {400, 1, true});
    ASSERT_EQ(part.insets.size(), 1u);
    EXPECT_FALSE(part.insets[0].empty());
    ASSERT_FALSE(part.thinWalls.empty());
    EXPECT_EQ(part.thinWallClosed.size(), part.thinWalls.size());
    for (const Path &line : part.thinWalls) {
        for (const IntPoint &p : line) {
            // The tab starts at X = 4000; the limit lets a centre line reach 300 into the square.
            EXPECT_GE(p.X, 3700) << p.X << "," << p.Y; // in the tab, near where it meets the wall
            EXPECT_GE(p.Y, 1850);
            EXPECT_LE(p.Y, 2150);
        }
    }
}

TEST_F(LayerWallsTest, DegenerateOutlinesGiveNoWallsAndNoFault)
{
    const std::vector<Paths> outlines{
        {},
        {{}},
        {{{5, 5}}},
        {{{0, 0}, {1000, 0}}},
        {{{0, 0}, {1000, 300}, {1000, 0}, {0, 300}}}, // bow tie narrower than a line
        {{{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Paths &outline : outlines) {
        // The first loop is read only if there is one, since the first case has no loops.
        SCOPED_TRACE(outline.empty() ? 0 : outline[0].size());
        for (bool thin : {false, true}) {
            LayerInfo layer;
            layer.parts.push_back(makePart(outline));
            MakeLayerWalls(layer, {400, 2, thin});
            // A part may be dropped, and then nothing is checked for it. Any part that stays must
            // have a wall list, possibly of empty walls, and one closed flag per thin wall.
            for (const PolyPart &part : layer.parts) {
                EXPECT_FALSE(part.insets.empty());
                EXPECT_EQ(part.thinWallClosed.size(), part.thinWalls.size());
            }
        }
    }
}

// The gap between a line's ends decides: (10, 15) lies about 18 from the origin and closes the
// line, (15, 15) lies about 21 away and leaves it open.
TEST_F(LayerWallsTest, ThinWallClassification)
{
    Paths lines{
        {{0, 0}},                                               // one point: dropped
        {{0, 0}, {9, 0}},                                       // shorter than 10: dropped
        {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {10, 15}}, // ends 18 apart: closed
        {{0, 0}, {500, 5}, {10, 15}},                           // closed, but collapses: dropped
        {{0, 0}, {500, 0}, {500, 500}},                         // open
        {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {15, 15}}, // ends 21 apart: open
    };
    Paths walls;
    std::vector<bool> closed;
    ClassifyThinWalls(lines, walls, closed);
    // Six lines go in and three come out. Dropped lines leave no gap, so closed[i] still belongs
    // to walls[i].
    ASSERT_EQ(walls.size(), 3u);
    ASSERT_EQ(closed.size(), 3u);
    EXPECT_TRUE(closed[0]);
    // A closed line loses its first point, which the nearby last point stands in for: five points
    // become four. The dropped three-point line would keep only two, too few for a loop.
    EXPECT_EQ(walls[0], (Path{{1000, 0}, {1000, 1000}, {0, 1000}, {10, 15}}));
    EXPECT_FALSE(closed[1]);
    EXPECT_EQ(walls[1], (Path{{0, 0}, {500, 0}, {500, 500}}));
    EXPECT_FALSE(closed[2]);
    // An open line keeps all its points, including the first.
    EXPECT_EQ(walls[2].size(), 5u);
}

} // namespace

} // namespace layer_walls_test
