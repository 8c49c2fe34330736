#include "PolygonFixtures.h"
#include "standard/PolygonParts.h"
#include <gtest/gtest.h>

namespace polygon_parts_test {

using ClipperLib::Path;
using ClipperLib::Paths;

namespace {
// Outline with a hole that holds an island, and a second outline beside it.
const Paths kNested{rect(0, 0, 1000, 1000), reversed(rect(100, 100, 800, 800)), rect(300, 300, 200, 200),
                    rect(2000, 0, 100, 100)};
} // namespace

TEST(PolygonParts, IslandComesBeforeEnclosingPart)
{
    SliceRunning running;
    const std::vector<Paths> parts = PolyIntoParts(Paths(kNested.begin(), kNested.begin() + 3), true);
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(parts[0].size(), 1u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(parts[0][0]), 40000.0);
    ASSERT_EQ(parts[1].size(), 2u);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(parts[1][0]), 1e6);
    EXPECT_DOUBLE_EQ(ClipperLib::Area(parts[1][1]), -640000.0);
}

TEST(PolygonParts, FillRuleFlagAndListForm)
{
    SliceRunning running;
    // Same-orientation nesting: non-zero fills the hole, even-odd keeps it.
    const Paths sameWay{rect(0, 0, 1000, 1000), rect(100, 100, 800, 800)};
    EXPECT_EQ(PolyIntoParts(sameWay, true).size(), 1u);
    EXPECT_EQ(PolyIntoParts(sameWay, true)[0].size(), 1u);
    EXPECT_EQ(PolyIntoParts(sameWay, false)[0].size(), 2u);

    std::vector<Paths> parts{Paths{rect(5, 5, 1, 1)}};
    PolyIntoParts(kNested, parts, true);
    EXPECT_EQ(parts.size(), 3u) << "list cleared first";
    PolyIntoParts(Paths{}, parts, true);
    EXPECT_TRUE(parts.empty());
}

TEST(PolygonParts, StoppedRunGivesNoParts)
{
    SliceStopped stopped;
    EXPECT_TRUE(PolyIntoParts(kNested, true).empty());
    // The outline-only union does not depend on a run.
    const Paths outlines = GetPolysWithoutHole(kNested, true);
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_DOUBLE_EQ(totalArea(outlines), 1e6 + 1e4);
}

} // namespace polygon_parts_test
