// Coordinates the clipping library would throw on must never reach it.
#include "PolygonFixtures.h"
#include "standard/PolygonHelpers.h"
#include <gtest/gtest.h>
#include <limits>

namespace polygon_range_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// One bad coordinate makes the whole call give up: badSet also holds a valid square, yet nothing
// comes back for it. The same holds when only the clip side is bad, so a difference does not fall
// back to its subject.
TEST(PolygonRange, OutOfRangeInputGivesEmptyResults)
{
    const long long huge[] = {kPolygonCoordLimit + 1, 0x3FFFFFFFFFFFFFFFLL + 1, std::numeric_limits<long long>::max(),
                              std::numeric_limits<long long>::min()};
    // A stopped run also yields no parts, so the flag must be up for the emptiness to come from
    // the range check.
    SliceRunning running;
    for (long long v : huge) {
        const Path bad{{0, 0}, {v, 0}, {0, 100}};
        const Paths badSet{rect(0, 0, 10, 10), bad};
        const Paths good{rect(0, 0, 10, 10)};
        EXPECT_TRUE(PolyOffset(badSet, 10).empty());
        EXPECT_TRUE(PolyOffset(bad, 10).empty());
        EXPECT_TRUE(OpenPolyOffset(bad, 10).empty());
        // The leftover square makes sure that a refused call still empties its output.
        Paths out{rect(0, 0, 1, 1)};
        PolyOffsetSafe(badSet, -2, 4, out, true);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(PolyUnion(good, badSet).empty());
        EXPECT_TRUE(PolyDifference(good, badSet).empty());
        EXPECT_TRUE(PolyIntersection(badSet, good).empty());
        // Queries with a yes or no result answer false for bad input, whichever argument holds it.
        EXPECT_FALSE(InsidePolygon(bad, rect(0, 0, 10, 10)));
        EXPECT_FALSE(InsidePolygon(rect(1, 1, 1, 1), bad));
        EXPECT_TRUE(PolyDifferenceSubjectLines(Paths{bad}, good).empty());
        EXPECT_FALSE(PolysContainLines(good, bad));
        EXPECT_FALSE(PolysIntersectionLines(badSet, Path{{1, 1}, {2, 2}}));
        PolyIntersectionSubjectLines(Paths{bad}, good, out);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(PolyIntoParts(badSet, true).empty());
        EXPECT_TRUE(GetPolysWithoutHole(badSet, true).empty());
    }
}

TEST(PolygonRange, LimitsAndDistances)
{
    const Paths square{rect(0, 0, 10, 10)};
    EXPECT_TRUE(PolyOffset(square, kPolygonCoordLimit + 1).empty());
    // The square is in range here and the distance alone is refused. This minimum has no positive
    // counterpart in 64 bits, so negating it would overflow.
    EXPECT_TRUE(PolyOffset(square, std::numeric_limits<long long>::min()).empty());
    // Largest accepted coordinates still work, and so does an offset from there.
    const Path edge = rect(kPolygonCoordLimit - 1000, -kPolygonCoordLimit, 1000, 1000);
    // The result extends to kPolygonCoordLimit + 500, so the limit applies to input coordinates
    // and not to what an offset produces.
    EXPECT_EQ(PolyOffset(edge, 500).size(), 1u);
    EXPECT_EQ(PolyUnion(edge, edge).size(), 1u);
}

} // namespace polygon_range_test
