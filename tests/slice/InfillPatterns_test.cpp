/*
 * Measures the line sets that the infill generators append to a Clipper path list for a 10 mm
 * square and an L. Straight patterns go through linesByDirection, which turns loose segments into
 * sorted offsets per direction, so that counts and gaps can be compared with a table. Concentric
 * loops are checked by area, zigzags by containment and by the scan positions they cover. The
 * generators read the global SliceRunFlag::sliceFlag, so the fixture sets it before each test;
 * with the flag clear they add nothing. Since output is appended, a test that reuses a path list
 * has to clear it first.
 */
#include "slice/InfillPatterns.h"
#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

namespace infill_patterns_test {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

const double kPi = 3.141592653589793;

// Coordinates are in micrometres, so 10000 is a 10 mm side.
Paths squareArea() { return {{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}}}; }

// Two 4 mm wide arms of 10 mm.
Paths lShape() { return {{{0, 0}, {10000, 0}, {10000, 4000}, {4000, 4000}, {4000, 10000}, {0, 10000}}}; }

class InfillTest : public ::testing::Test
{
protected:
    // The flag is global to the process. Without this line the generators would return nothing and
    // the counts below would be zero; TearDown clears it so that a later test outside the fixture
    // does not inherit it.
    void SetUp() override { SliceRunFlag::sliceFlag = true; }
    void TearDown() override { SliceRunFlag::sliceFlag = false; }
};

// Lines grouped by direction (whole degrees, 0..179), each group with the
// sorted offsets of its lines across that direction.
std::map<int, std::vector<double>> linesByDirection(const Paths &lines)
{
    std::map<int, std::vector<double>> groups;
    for (const Path &line : lines) {
        EXPECT_EQ(line.size(), 2u);
        double dx = double(line[1].X - line[0].X);
        double dy = double(line[1].Y - line[0].Y);
        // atan2 takes dx first, so 0 degrees points along +Y and 90 along +X. A line drawn from
        // upper right to lower left gives -135, which becomes 225 and then 45, the same group as
        // its reverse.
        int degrees = int(std::lround(std::atan2(dx, dy) * 180.0 / kPi));
        degrees = ((degrees % 360) + 360) % 360;
        if (degrees >= 180) {
            degrees -= 180;
            dx = -dx;
            dy = -dy;
        }
        // Offset across the line: its middle's component along the normal of
        // the nominal direction (short lines' own directions suffer from rounding).
        const double nx = std::cos(degrees * kPi / 180.0);
        // The normal of (sin a, cos a) is (cos a, -sin a). At 0 degrees the offset is therefore X,
        // and at 90 it is -Y: a horizontal line at Y = 200 is stored as -200.
        const double ny = -std::sin(degrees * kPi / 180.0);
        const double across = 0.5 * (line[0].X + line[1].X) * nx + 0.5 * (line[0].Y + line[1].Y) * ny;
        groups[degrees].push_back(across);
    }
    for (auto &group : groups)
        std::sort(group.second.begin(), group.second.end());
    return groups;
}

// The expected gap is kept apart from the requested spacing because a grid prints each of its two
// directions at twice that spacing.
struct LineCase
{
    const char *name;
    Paths area;
    int pattern;
    int spacing;
    double angle;
    // Line count per direction (degrees 0..179, direction (sin a, cos a)).
    std::map<int, size_t> counts;
    double lineSpacing;
};

TEST_F(InfillTest, LinePatternsOnSquareAndLShape)
{
    // Counts follow from the width across the lines divided by the gap. The square's diagonal is
    // about 14142, so at 45 degrees a gap of 400 fits 35.4 times and gives 35 or 36 lines,
    // depending on where the first one falls. The L's grid has 10000 / 800 = 12.5, hence 12 one
    // way and 13 the other.
    const LineCase cases[] = {
        {"lines, square, 45", squareArea(), InfillPatternLine, 400, 45, {{45, 36}}, 400},
        {"lines, square, 135", squareArea(), InfillPatternLine, 400, 135, {{135, 35}}, 400},
        {"lines, L, 0", lShape(), InfillPatternLine, 400, 0, {{0, 25}}, 400},
        {"lines, L, 90", lShape(), InfillPatternLine, 400, 90, {{90, 25}}, 400},
        {"grid, square, 45", squareArea(), InfillPatternGrid, 2000, 45, {{45, 4}, {135, 4}}, 4000},
        {"grid, L, 0", lShape(), InfillPatternGrid, 400, 0, {{0, 12}, {90, 13}}, 800},
        // Automatic: 2000 > 4 x 400 gives a grid at twice the spacing ...
        {"auto grid, square", squareArea(), InfillPatternAuto, 2000, 45, {{45, 4}, {135, 4}}, 4000},
        // ... and 1600 lines in one direction.
        {"auto lines, square", squareArea(), InfillPatternAuto, 1600, 45, {{45, 8}}, 1600},
        {"auto lines, L", lShape(), InfillPatternAuto, 1600, 0, {{0, 6}}, 1600},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        Paths out;
        MakeSparseInfill(c.pattern, c.area, out, 400, c.spacing, 0, c.angle);
        const auto groups = linesByDirection(out);
        // Equal sizes here plus the lookup of each expected direction below prove that the two
        // maps have the same keys, so a stray direction fails the case.
        ASSERT_EQ(groups.size(), c.counts.size());
        for (const auto &expected : c.counts) {
            SCOPED_TRACE(expected.first);
            ASSERT_EQ(groups.count(expected.first), 1u);
            const std::vector<double> &across = groups.at(expected.first);
            // Within a direction the L gives one line per scan position; count distinct offsets.
            std::vector<double> distinct;
            // The offsets are sorted, so comparing with the last kept one is enough. Two units
            // absorb the rounding of end points to integers.
            for (double a : across) {
                if (distinct.empty() || a - distinct.back() > 2.0)
                    distinct.push_back(a);
            }
            EXPECT_EQ(distinct.size(), expected.second);
            for (size_t i = 1; i < distinct.size(); ++i)
                EXPECT_NEAR(distinct[i] - distinct[i - 1], c.lineSpacing, 2.0);
        }
    }
}

TEST_F(InfillTest, LinesReach50PastTheBoundary)
{
    Paths out;
    MakeInfill(lShape(), out, 400, 400, 0, 0);
    ASSERT_EQ(out.size(), 25u);
    for (const Path &line : out) {
        // Scan lines stand at 200, 600 and so on, so none falls on the step at X = 4000: the one
        // at 3800 crosses the tall arm and the one at 4200 the low one.
        const cInt top = line[0].X < 4000 ? 10000 : 4000;
        EXPECT_EQ(line[0], IntPoint(line[0].X, -50));
        EXPECT_EQ(line[1], IntPoint(line[0].X, top + 50));
    }
    // In increasing scan position.
    EXPECT_EQ(out.front()[0].X, 200);
    EXPECT_EQ(out.back()[0].X, 9800);

    // At 45 degrees both ends lie 50 beyond the square's edge.
    out.clear();
    MakeInfill(squareArea(), out, 400, 400, 0, 45);
    for (const Path &line : out) {
        for (const IntPoint &end : line) {
            // The largest of the four signed distances is how far a point lies outside the square.
            // Going 50 along a 45 degree line moves it only 50 / sqrt(2), about 35.4, away from
            // the edge.
            const double outside =
                std::max({double(-end.X), double(-end.Y), double(end.X - 10000), double(end.Y - 10000)});
            EXPECT_NEAR(outside, 50.0 / std::sqrt(2.0), 2.0);
        }
    }
}

TEST_F(InfillTest, ShortPairsGiveNoLine)
{
    // Vertical scan lines across a strip: pairs shorter than width / 5 (80) are skipped.
    struct Case
    {
        cInt height;
        size_t lines;
    };
    // 79 and 80 pin the limit from both sides: a pair exactly 80 long is still printed.
    for (const Case c : {Case{60, 0}, Case{79, 0}, Case{80, 25}, Case{400, 25}}) {
        SCOPED_TRACE(c.height);
        Paths out;
        MakeInfill({{{0, 0}, {10000, 0}, {10000, c.height}, {0, c.height}}}, out, 400, 400, 0, 0);
        EXPECT_EQ(out.size(), c.lines);
    }
}

TEST_F(InfillTest, OverlapGrowsTheArea)
{
    Paths out;
    MakeInfill(squareArea(), out, 400, 400, 50, 0); // grown by 200
    ASSERT_FALSE(out.empty());
    // The overlap is a percentage of the line width: 50 % of 400 moves the edge from 0 to -200,
    // and the usual 50 past the boundary gives -250.
    EXPECT_EQ(out.front()[0].Y, -250);
    EXPECT_EQ(out.front()[1].Y, 10250);
}

TEST_F(InfillTest, ConcentricLoops)
{
    struct Case
    {
        const char *name;
        Paths area;
        int spacing;
        std::vector<double> areas;
    };
    // Each loop lies one spacing further in on every side, the first on the outline itself. The
    // square's sides shrink 10000, 6000, 2000, and the next step would leave nothing. The L starts
    // at 64e6; 1500 further in, its arms are 1000 wide and 7000 long, which makes 7e6 + 6e6 =
    // 13e6.
    const Case cases[] = {
        {"square", squareArea(), 2000, {1e8, 36e6, 4e6}},
        {"L", lShape(), 1500, {64e6, 13e6}}, // arms 1000 wide, then nothing
        // A spacing of zero or less would loop for ever: nothing.
        {"zero spacing", squareArea(), 0, {}},
        {"negative spacing", squareArea(), -100, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Paths out;
        MakeSparseInfill(InfillPatternConcentric, c.area, out, 400, c.spacing, 0, 45);
        ASSERT_EQ(out.size(), c.areas.size());
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(ClipperLib::Area(out[i]), c.areas[i], 1.0);
    }
}

TEST_F(InfillTest, ZigzagJoinsScanLinesAlongTheBoundary)
{
    for (const Paths &area : {squareArea(), lShape()}) {
        Paths out;
        MakeInfillRectlinear(area, out, 400, 400, 0, 0);
        ASSERT_FALSE(out.empty());
        // Scan segments at multiples of the spacing, joined into few polylines
        // that stay inside the area shrunk by half a line.
        const Paths grown = PolyOffset(area, -200 + 1);
        std::map<cInt, int> verticalRuns;
        for (const Path &line : out) {
            ASSERT_GE(line.size(), 2u);
            for (size_t i = 1; i < line.size(); ++i) {
                const IntPoint &a = line[i - 1];
                const IntPoint &b = line[i];
                // Moves along the horizontal edges fail the equal X test, and the shrunk area's
                // own vertical edges, at 200, 3800 and 9800, are no multiples of 400. What remains
                // are the scan segments.
                if (a.X == b.X && a.X % 400 == 0 && std::llabs(a.Y - b.Y) > 1000)
                    ++verticalRuns[a.X];
            }
            EXPECT_TRUE(PolysContainLines(grown, line));
        }
        // Every scan position inside the shrunk area is printed.
        const bool isSquare = area == squareArea();
        // The map has one key per X, so a position printed in several pieces counts once.
        // Multiples of 400 between 200 and 9800 run from 400 to 9600, which is 24.
        EXPECT_EQ(verticalRuns.size(), 24u);
        EXPECT_LE(out.size(), isSquare ? 1u : 2u);
    }
}

TEST_F(InfillTest, ZigzagAtAnAngleHasNoRepeatedPoints)
{
    for (const Paths &area : {squareArea(), lShape()}) {
        Paths out;
        MakeInfillRectlinear(area, out, 400, 400, 0, 45);
        ASSERT_FALSE(out.empty());
        // Slanted lines round in both coordinates, so the limit is one unit looser than in the
        // upright test.
        const Paths grown = PolyOffset(area, -200 + 2);
        for (const Path &line : out) {
            EXPECT_TRUE(std::adjacent_find(line.begin(), line.end()) == line.end());
            EXPECT_TRUE(PolysContainLines(grown, line));
        }
    }
}

TEST_F(InfillTest, SkinPatterns)
{
    Paths lines;
    // Skins are solid: no spacing is passed, and the result must equal a plain fill whose spacing
    // is the line width.
    MakeSkinInfill(0, squareArea(), lines, 400, 0, 45);
    Paths reference;
    MakeInfill(squareArea(), reference, 400, 400, 0, 45);
    EXPECT_EQ(lines, reference);

    Paths zigzag;
    MakeSkinInfill(InfillPatternZigzag, squareArea(), zigzag, 400, 0, 45);
    Paths zigzagReference;
    MakeInfillRectlinear(squareArea(), zigzagReference, 400, 400, 0, 45);
    EXPECT_EQ(zigzag, zigzagReference);
    EXPECT_FALSE(zigzag.empty());
}

TEST_F(InfillTest, NothingToFill)
{
    struct Case
    {
        const char *name;
        int pattern;
        int spacing;
    };
    const Case cases[] = {
        {"unknown pattern", 5, 400},
        {"negative pattern", -1, 400},
        {"zero spacing, lines", InfillPatternLine, 0},
        {"zero spacing, grid", InfillPatternGrid, 0},
        {"zero spacing, zigzag", InfillPatternZigzag, 0},
        {"negative spacing, grid", InfillPatternGrid, -400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Paths out;
        MakeSparseInfill(c.pattern, squareArea(), out, 400, c.spacing, 0, 45);
        EXPECT_TRUE(out.empty());
    }
    // Spacings too large for any scan line inside the area.
    for (int pattern : {int(InfillPatternAuto), int(InfillPatternGrid), int(InfillPatternLine)}) {
        // INT_MAX doubled for a grid no longer fits an int, so this also covers the spacing
        // arithmetic. Two lines leave room for one per grid direction.
        Paths huge;
        MakeSparseInfill(pattern, squareArea(), huge, 400, INT_MAX, 0, 45);
        EXPECT_LE(huge.size(), 2u);
    }

    Paths out;
    MakeInfill(Paths{}, out, 400, 400, 0, 45);
    MakeInfillRectlinear(Paths{}, out, 400, 400, 0, 45);
    MakeInfillConcentric(Paths{}, out, 400);
    EXPECT_TRUE(out.empty());

    // A clear keep-running flag stops every pattern.
    SliceRunFlag::sliceFlag = false;
    for (int pattern = 0; pattern <= 4; ++pattern)
        MakeSparseInfill(pattern, squareArea(), out, 400, 400, 0, 45);
    EXPECT_TRUE(out.empty());
}

TEST_F(InfillTest, OutputIsAppended)
{
    Paths out{{{1, 2}, {3, 4}}};
    MakeInfill(squareArea(), out, 400, 400, 0, 45);
    EXPECT_EQ(out.front(), (Path{{1, 2}, {3, 4}}));
    // The one path already there plus the 36 lines that the table above expects for this square at
    // 45 degrees.
    EXPECT_EQ(out.size(), 37u);
}

} // namespace

} // namespace infill_patterns_test
