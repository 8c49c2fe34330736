#include "ClipperShapes.h"
#include "slice/PolygonMedialAxis.h"
#include "slice/PolylineCollision.h"
#include "standard/PolygonHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace polygon_medial_axis_test {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using shapes::rectPath;
using shapes::reversed;

namespace {

// The sequence the wall stage runs for one thin region.
Paths centreLines(const Paths &region)
{
    PolygonMedialAxis axis;
    axis.SetWidth(2.0, 2.0);
    for (const Path &loop : region)
        axis.AddLines(loop);
    Paths lines;
    axis.RunVoronoi(lines);
    ProcessPolyLinesValid(lines);
    axis.PostProcess(lines, region);
    return lines;
}

double distanceToSegment(double px, double py, const IntPoint &a, const IntPoint &b)
{
    const double dx = double(b.X - a.X);
    const double dy = double(b.Y - a.Y);
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - a.X) * dx + (py - a.Y) * dy) / len2 : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    return std::hypot(px - (a.X + t * dx), py - (a.Y + t * dy));
}

double distanceToLines(double px, double py, const Paths &lines)
{
    double best = std::numeric_limits<double>::infinity();
    for (const Path &line : lines) {
        for (size_t i = 1; i < line.size(); ++i)
            best = std::min(best, distanceToSegment(px, py, line[i - 1], line[i]));
    }
    return best;
}

bool hasEndNear(const Paths &lines, const IntPoint &p, double tolerance)
{
    for (const Path &line : lines) {
        if (distance_to(line.front(), p) <= tolerance || distance_to(line.back(), p) <= tolerance)
            return true;
    }
    return false;
}

TEST(PolygonMedialAxis, NarrowRectangleGivesCentreLineAndCornerBranches)
{
    const Path rect = rectPath(0, 0, 10000, 400);
    const Paths lines = centreLines({rect});
    ASSERT_FALSE(lines.empty());

    // The middle of the strip is covered from one junction to the other.
    for (double x = 200; x <= 9800; x += 100)
        EXPECT_LE(distanceToLines(x, 200, lines), 1.0) << "x " << x;
    // Every point stays inside the strip.
    for (const Path &line : lines) {
        EXPECT_GE(line.size(), 2u);
        for (const IntPoint &p : line) {
            EXPECT_GE(p.X, 0);
            EXPECT_LE(p.X, 10000);
            EXPECT_GE(p.Y, 0);
            EXPECT_LE(p.Y, 400);
        }
    }
    // The branches run into the four convex corners.
    for (const IntPoint &corner : rect)
        EXPECT_TRUE(hasEndNear(lines, corner, 2.0)) << corner.X << "," << corner.Y;
}

TEST(PolygonMedialAxis, NarrowRingGivesLoopAlongItsMiddle)
{
    const Paths ring{rectPath(0, 0, 10000, 10000), reversed(rectPath(200, 200, 9800, 9800))};
    const Paths lines = centreLines(ring);
    ASSERT_FALSE(lines.empty());

    // The centre square, 100 um inside the outer edge, is covered all round
    // (its corners are cut by the branches' junctions, so sample the sides).
    for (double t = 300; t <= 9700; t += 100) {
        EXPECT_LE(distanceToLines(t, 100, lines), 1.5) << "bottom " << t;
        EXPECT_LE(distanceToLines(t, 9900, lines), 1.5) << "top " << t;
        EXPECT_LE(distanceToLines(100, t, lines), 1.5) << "left " << t;
        EXPECT_LE(distanceToLines(9900, t, lines), 1.5) << "right " << t;
    }
    // Nothing runs into the hole.
    for (const Path &line : lines) {
        for (const IntPoint &p : line) {
            const bool inHole = p.X > 200 && p.X < 9800 && p.Y > 200 && p.Y < 9800;
            EXPECT_FALSE(inHole) << p.X << "," << p.Y;
        }
    }
}

TEST(PolygonMedialAxis, RegionTooSmallGivesNothing)
{
    // The chains of a 50 x 50 square (centre to corners and through the
    // centre) are all shorter than 100.
    PolygonMedialAxis axis;
    axis.SetWidth(100.0, 2.0);
    axis.AddLines(rectPath(0, 0, 50, 50));
    Paths lines;
    axis.RunVoronoi(lines);
    EXPECT_TRUE(lines.empty());
}

struct DegenerateCase
{
    const char *name;
    Paths region;
};

TEST(PolygonMedialAxis, DegenerateOutlinesAreHandledCleanly)
{
    const Path strip = rectPath(0, 0, 10000, 400);
    const Path stripWithRepeats{{0, 0}, {0, 0}, {10000, 0}, {10000, 0}, {10000, 400}, {0, 400}, {0, 400}};
    const cInt huge = cInt(1) << 40;
    const DegenerateCase cases[] = {
        {"single point", {{{5, 5}}}},
        {"two points", {{{0, 0}, {1000, 0}}}},
        {"all points equal", {{{7, 7}, {7, 7}, {7, 7}}}},
        {"collinear points", {{{0, 0}, {500, 0}, {1000, 0}}}},
        {"repeated points", {stripWithRepeats}},
        {"bow tie", {{{0, 0}, {1000, 400}, {1000, 0}, {0, 400}}}},
        {"same outline twice", {strip, strip}},
        {"spike", {{{0, 0}, {5000, 0}, {5000, -3000}, {5000, 0}, {10000, 0}, {10000, 400}, {0, 400}}}},
        {"beyond the builder's range", {rectPath(0, 0, huge, 400)}},
    };
    for (const DegenerateCase &c : cases) {
        SCOPED_TRACE(c.name);
        IntPoint lo(std::numeric_limits<cInt>::max(), std::numeric_limits<cInt>::max());
        IntPoint hi(std::numeric_limits<cInt>::min(), std::numeric_limits<cInt>::min());
        for (const Path &loop : c.region) {
            for (const IntPoint &p : loop) {
                lo.X = std::min(lo.X, p.X);
                lo.Y = std::min(lo.Y, p.Y);
                hi.X = std::max(hi.X, p.X);
                hi.Y = std::max(hi.Y, p.Y);
            }
        }
        const Paths lines = centreLines(c.region);
        for (const Path &line : lines) {
            EXPECT_GE(line.size(), 2u);
            for (const IntPoint &p : line) {
                EXPECT_TRUE(p.X >= lo.X && p.X <= hi.X && p.Y >= lo.Y && p.Y <= hi.Y) << p.X << "," << p.Y;
            }
        }
    }

    // Repeated points change nothing.
    EXPECT_EQ(centreLines({stripWithRepeats}), centreLines({strip}));
}

TEST(PolygonMedialAxis, SelfCrossingScribblesStayInsideTheirBox)
{
    // Random, mostly self-crossing outlines with repeated points: the Voronoi
    // input filter keeps the builder safe, and the output stays in the box.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> coordinate(0, 2000);
    std::uniform_int_distribution<int> pointCount(1, 24);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        Path loop;
        const int n = pointCount(random);
        for (int i = 0; i < n; ++i) {
            loop.emplace_back(coordinate(random), coordinate(random));
            if (i % 5 == 0)
                loop.push_back(loop.back());
        }
        const Paths lines = centreLines({loop});
        for (const Path &line : lines) {
            EXPECT_GE(line.size(), 2u);
            for (const IntPoint &p : line)
                EXPECT_TRUE(p.X >= 0 && p.X <= 2000 && p.Y >= 0 && p.Y <= 2000) << p.X << "," << p.Y;
        }
    }
}

TEST(PolygonMedialAxis, AddLinesClosesEachRing)
{
    PolygonMedialAxis axis;
    axis.AddLines(rectPath(0, 0, 10, 10));
    axis.AddLines({{3, 3}});
    const auto &segments = axis.inputSegments();
    ASSERT_EQ(segments.size(), 5u);
    EXPECT_EQ(segments[3].low(), PolygonMedialAxis::Point2D(0, 10));
    EXPECT_EQ(segments[3].high(), PolygonMedialAxis::Point2D(0, 0));
    // A ring of one point is one segment of zero length.
    EXPECT_EQ(segments[4].low(), segments[4].high());
}

// PostProcess on hand-made polylines inside a large square.
Paths postProcess(const Paths &input, double minLength, double joinWidth)
{
    PolygonMedialAxis axis;
    axis.SetWidth(minLength, joinWidth);
    Paths lines = input;
    axis.PostProcess(lines, {rectPath(-5000, -5000, 5000, 5000)});
    return lines;
}

TEST(PolygonMedialAxisPostProcess, CrossingNearBothEndsJoinsThePolylines)
{
    const Paths lines = postProcess({{{0, 0}, {1000, 0}}, {{990, -10}, {990, 1000}}}, 2.0, 100.0);
    ASSERT_EQ(lines.size(), 1u);
    // Through the crossing point; both free ends stretched by the join width.
    const Path expected{{-100, 0}, {990, 0}, {990, 1100}};
    EXPECT_EQ(lines[0], expected);
}

// Whether lines holds path in either direction.
bool holds(const Paths &lines, Path path)
{
    if (std::find(lines.begin(), lines.end(), path) != lines.end())
        return true;
    std::reverse(path.begin(), path.end());
    return std::find(lines.begin(), lines.end(), path) != lines.end();
}

TEST(PolygonMedialAxisPostProcess, CrossingInTheMiddleLeavesBoth)
{
    const Paths lines = postProcess(
        {{{0, 0}, {400, 0}, {600, 0}, {1000, 0}}, {{500, -500}, {500, -200}, {500, 200}, {500, 500}}}, 2.0, 100.0);
    ASSERT_EQ(lines.size(), 2u);
    // Only the free ends move, stretched by the join width.
    EXPECT_TRUE(holds(lines, {{-100, 0}, {400, 0}, {600, 0}, {1100, 0}}));
    EXPECT_TRUE(holds(lines, {{500, -600}, {500, -200}, {500, 200}, {500, 600}}));
}

TEST(PolygonMedialAxisPostProcess, StretchedEndStopsOnANeighbour)
{
    // The horizontal line ends 40 um short of the vertical one; with a join
    // width of 100 its end is stretched onto it.
    const Paths lines =
        postProcess({{{0, 0}, {400, 0}, {960, 0}}, {{1000, -500}, {1000, -200}, {1000, 200}, {1000, 500}}}, 2.0, 100.0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(holds(lines, {{-100, 0}, {400, 0}, {1000, 0}}));
}

TEST(PolygonMedialAxisPostProcess, ClosedPolylineIsNeitherCutNorJoined)
{
    const Path loop{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}, {0, 1}};
    const Paths lines = postProcess({loop, {{500, -40}, {500, 500}}}, 2.0, 100.0);
    ASSERT_EQ(lines.size(), 2u);
    // The loop comes back whole (the clip may start it elsewhere).
    const Path &kept = lines[0].size() == loop.size() ? lines[0] : lines[1];
    const Path &cut = lines[0].size() == loop.size() ? lines[1] : lines[0];
    EXPECT_EQ(kept.size(), loop.size());
    for (const IntPoint &p : loop)
        EXPECT_NE(std::find(kept.begin(), kept.end(), p), kept.end());
    // The crossing line is cut back to the loop and stretched at its free end.
    EXPECT_EQ(cut, (Path{{500, 0}, {500, 600}}));
}

} // namespace

} // namespace polygon_medial_axis_test
