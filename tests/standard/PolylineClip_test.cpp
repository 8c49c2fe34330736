/*
 * Checks how open lines relate to filled polygons: whether they lie wholly inside, whether they
 * meet the area at all, and which pieces fall on either side. Single lines and sets of lines must
 * agree.
 */
#include "PolygonFixtures.h"
#include "standard/PolylineClip.h"
#include <gtest/gtest.h>

namespace polyline_clip_test {

using ClipperLib::Path;
using ClipperLib::Paths;

TEST(PolylineClip, ContainmentOfSegments)
{
    const Paths square{rect(0, 0, 100, 100)};
    struct Case
    {
        Path line;
        bool contained, touches;
    };
    // The second line leaves the square at x = 100, so it touches without being contained.
    const Case cases[] = {
        {{{10, 50}, {90, 50}}, true, true},
        {{{10, 50}, {190, 50}}, false, true},
        {{{110, 50}, {190, 50}}, false, false},
        {{{10, 10}, {50, 50}, {90, 10}}, true, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PolysContainLines(square, c.line), c.contained);
        EXPECT_EQ(PolysContainLines(square, Paths{c.line}), c.contained);
        EXPECT_EQ(PolysIntersectionLines(square, c.line), c.touches);
        EXPECT_EQ(PolysIntersectionLines(square, Paths{c.line}), c.touches);
    }
    // No line lies outside when there are none, so containment holds for an empty set while
    // intersection does not.
    EXPECT_TRUE(PolysContainLines(square, Paths{}));
    EXPECT_FALSE(PolysIntersectionLines(square, Paths{}));
}

TEST(PolylineClip, PiecesInsideAndOutside)
{
    const Paths square{rect(0, 0, 100, 100)};
    const Paths lines{{{-50, 50}, {150, 50}}};
    const Paths outside = PolyDifferenceSubjectLines(lines, square);
    // The pieces run from -50 to 0 and from 100 to 150. The box below covers both, so the count is
    // what shows the gap.
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(boxOf(outside), (Box{-50, 50, 150, 50}));

    Paths inside{rect(1, 1, 1, 1)};
    PolyIntersectionSubjectLines(lines, square, inside);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(boxOf(inside), (Box{0, 50, 100, 50}));

    PolyIntersectionSubjectLines(Paths{}, square, inside);
    EXPECT_TRUE(inside.empty()) << "output cleared first";
}

} // namespace polyline_clip_test
