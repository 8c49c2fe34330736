/*
 * Checks bounding boxes, perimeters, areas, centres and in-place transforms of integer paths
 * against values worked out by hand. Empty and degenerate paths get as much attention as plain
 * rectangles, because the different forms answer them differently. Rotation is the one step here
 * tested under both states of the shared slicing flag.
 */
#include "PolygonFixtures.h"
#include "standard/PolygonMeasures.h"
#include <gtest/gtest.h>
#include <limits>

namespace polygon_measures_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

TEST(PolygonMeasures, BoundingBoxes)
{
    IntPoint lo(9, 9), hi(9, 9);
    PolyBoundingBox(Path{}, lo, hi);
    EXPECT_EQ(lo, IntPoint(0, 0));
    EXPECT_EQ(hi, IntPoint(0, 0));
    EXPECT_EQ(PolyBoundingBox(rect(0, 0, 100, 100)), IntPoint(100, 100));
    EXPECT_EQ(PolyBoundingBox(Path{}), IntPoint(0, 0));

    // The boxes span (-5, 10) to (15, 40) and (40, -2) to (41, -1), so the union measures 41 + 5
    // by 40 + 2. The empty path between them adds nothing.
    const Paths set{rect(-5, 10, 20, 30), {}, rect(40, -2, 1, 1)};
    EXPECT_TRUE(PolyBoundingBox(set, lo, hi));
    EXPECT_EQ(lo, IntPoint(-5, -2));
    EXPECT_EQ(hi, IntPoint(41, 40));
    EXPECT_EQ(PolyBoundingBox(set), IntPoint(46, 42));

    EXPECT_FALSE(PolyBoundingBox(Paths{}, lo, hi));
    EXPECT_EQ(lo, IntPoint(0, 0));
    // A set holding only empty paths also returns false, but its corners keep the inverted
    // starting extremes instead of zeros. Check the result before using them; the size form gives
    // (0, 0).
    EXPECT_FALSE(PolyBoundingBox(Paths{{}, {}}, lo, hi));
    EXPECT_EQ(lo.X, std::numeric_limits<long long>::max());
    EXPECT_EQ(hi.Y, std::numeric_limits<long long>::min());
    EXPECT_EQ(PolyBoundingBox(Paths{{}, {}}), IntPoint(0, 0));
}

TEST(PolygonMeasures, BoxCollisionIncludesTouching)
{
    struct Case
    {
        IntPoint min2, max2;
        bool collide;
    };
    const Case cases[] = {
        {{5, 5}, {15, 15}, true},   {{10, 0}, {20, 10}, true}, // shared edge
        {{10, 10}, {20, 20}, true},                            // shared corner
        {{11, 0}, {20, 10}, false}, {{0, -20}, {10, -1}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BoundingBoxCollision(IntPoint(0, 0), IntPoint(10, 10), c.min2, c.max2), c.collide);
}

TEST(PolygonMeasures, PerimeterAndArea)
{
    EXPECT_EQ(PolyPerimeter(rect(0, 0, 100, 100)), 400);
    EXPECT_EQ(PolyPerimeter(Path{}), 0);
    EXPECT_EQ(PolyPerimeter(Path{{5, 5}}), 0);
    EXPECT_EQ(PolyPerimeter(Path{{0, 0}, {3, 4}}), 10); // there and back
    EXPECT_EQ(PolysPerimeter(Paths{rect(0, 0, 100, 100), rect(0, 0, 1, 2)}), 406);
    // Each path counts with its absolute area, 100 + 6. A signed sum would give 94.
    EXPECT_DOUBLE_EQ(PolyArea(Paths{rect(0, 0, 10, 10), reversed(rect(0, 0, 2, 3))}), 106.0);
}

TEST(PolygonMeasures, MassCenter)
{
    EXPECT_EQ(GetMassCenterPt(rect(0, 0, 100, 100)), IntPoint(50, 50));
    EXPECT_EQ(GetMassCenterPt(reversed(rect(0, 0, 100, 100))), IntPoint(50, 50));
    EXPECT_EQ(GetMassCenterPt(Path{{0, 0}, {90, 0}, {0, 90}}), IntPoint(30, 30));
    // Paths without area still give a defined point on them.
    EXPECT_EQ(GetMassCenterPt(Path{}), IntPoint(0, 0));
    EXPECT_EQ(GetMassCenterPt(Path{{7, 8}}), IntPoint(7, 8));
    // This is the middle of the covered span; averaging the three vertices would give x = 46.
    EXPECT_EQ(GetMassCenterPt(Path{{0, 0}, {100, 0}, {40, 0}}), IntPoint(50, 0));
}

TEST(PolygonMeasures, TransformsAndRelease)
{
    // The matrix is stored row by row: x' = -y and y' = x, so (10, 3) becomes (-3, 10).
    const double turn[4] = {0, -1, 1, 0};
    Paths set{{{10, 3}, {-4, 7}}};
    {
        SliceStopped stopped;
        PolyRotate(set, turn);
        EXPECT_EQ(set[0][0], IntPoint(10, 3)); // no run, no work
    }
    {
        SliceRunning running;
        PolyRotate(set, turn);
    }
    EXPECT_EQ(set[0][0], IntPoint(-3, 10));
    EXPECT_EQ(set[0][1], IntPoint(-7, -4));
    // Halves are cut toward zero: -1.5 becomes -1 and -3.5 becomes -3.
    ScalePolygon(set, 0.5);
    EXPECT_EQ(set[0][0], IntPoint(-1, 5));
    EXPECT_EQ(set[0][1], IntPoint(-3, -2));

    releasePolygons(&set);
    EXPECT_TRUE(set.empty());
    // Clearing a vector alone would keep its storage, so the capacity is checked too.
    EXPECT_EQ(set.capacity(), 0u);
    releasePolygons(nullptr);
}

} // namespace polygon_measures_test
