/*
 * Runs TriangulatePolygonWithHoles over a table of outlines and holes and judges each result by
 * corners, winding and area, not by a particular set of triangles. The parameterised test takes
 * one table entry at a time, and its checks together amount to an exact cover. Separate tests give
 * input that yields no triangles, either refused with false or accepted with an empty result.
 */
#include "ClipperShapes.h"
#include "model/PolygonTriangulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace polygon_triangulation_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

using shapes::reversed;
using shapes::squarePath;

namespace {

struct TriangulationCase
{
    const char *name;
    Path outline;
    Paths holes;
};

// Ten points 36 degrees apart alternate between radius 1000000 and 400000, so every second corner
// is reflex. The cast cuts off fractions, but the expected area comes from these same integers.
Path star()
{
    Path p;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 400000.0 : 1000000.0;
        const double t = M_PI * i / 5.0;
        p.emplace_back(static_cast<ClipperLib::cInt>(r * std::cos(t)), static_cast<ClipperLib::cInt>(r * std::sin(t)));
    }
    return p;
}

class Triangulation : public ::testing::TestWithParam<TriangulationCase>
{};

TEST_P(Triangulation, CoversThePolygonExactlyWithCounterClockwiseTrianglesOnInputPoints)
{
    const TriangulationCase &c = GetParam();
    Paths triangles;
    ASSERT_TRUE(TriangulatePolygonWithHoles(c.outline, c.holes, triangles));
    ASSERT_FALSE(triangles.empty());

    std::set<std::pair<ClipperLib::cInt, ClipperLib::cInt>> inputs;
    for (const IntPoint &p : c.outline)
        inputs.emplace(p.X, p.Y);
    for (const Path &h : c.holes)
        for (const IntPoint &p : h)
            inputs.emplace(p.X, p.Y);

    double sum = 0.0;
    for (const Path &t : triangles) {
        ASSERT_EQ(t.size(), 3u);
        const double area = ClipperLib::Area(t);
        EXPECT_GT(area, 0.0) << "counter-clockwise";
        sum += area;
        for (const IntPoint &p : t)
            EXPECT_EQ(inputs.count({p.X, p.Y}), 1u) << p.X << "," << p.Y;
    }
    // Outlines and holes come in either winding, hence absolute areas; SquareWithHole gives 10000
    // * 10000 - 3000 * 3000 = 91000000.
    double expected = std::fabs(ClipperLib::Area(c.outline));
    for (const Path &h : c.holes)
        expected -= std::fabs(ClipperLib::Area(h));
    EXPECT_DOUBLE_EQ(sum, expected);

    // The union covers as much as the sum: no two triangles overlap.
    Paths merged;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(triangles, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    // Clipper returns the holes of a union with negative area, so the signed sum is the net area.
    // An overlap balanced by an equal gap would pass the check on the sum but come out too small
    // here.
    double unionArea = 0.0;
    for (const Path &p : merged)
        unionArea += ClipperLib::Area(p);
    EXPECT_DOUBLE_EQ(unionArea, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Polygons, Triangulation,
    ::testing::Values(
        TriangulationCase{"Square", squarePath(0, 0, 1000), {}},
        TriangulationCase{"ClockwiseOutline", reversed(squarePath(-500, -500, 1000)), {}},
        TriangulationCase{"Concave", {{0, 0}, {3000, 0}, {3000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}}, {}},
        TriangulationCase{"Star", star(), {}},
        TriangulationCase{"CollinearPointsOnEdges", {{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {}},
        TriangulationCase{"SquareWithHole", squarePath(0, 0, 10000), {reversed(squarePath(2000, 2000, 3000))}},
        TriangulationCase{"TwoHolesEitherWay",
                          squarePath(-5000000, -5000000, 10000000),
                          {reversed(squarePath(-4000000, -4000000, 2000000)), squarePath(1000000, 1000000, 3000000)}},
        TriangulationCase{"LargeCoordinates", squarePath(400000000000, -400000000000, 100000000), {}}),
    [](const ::testing::TestParamInfo<TriangulationCase> &info) { return std::string(info.param.name); });

TEST(TriangulationFailure, CrossingEdgesAreRefusedAndNothingIsAppended)
{
    // One triangle is already in the list, so the size check notices both appending and clearing.
    // The bowtie's diagonals cross at (500, 500), which is not an input point.
    Paths triangles{{{1, 1}, {2, 1}, {1, 2}}};
    const Path bowtie{{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}};
    EXPECT_FALSE(TriangulatePolygonWithHoles(bowtie, {}, triangles));
    EXPECT_EQ(triangles.size(), 1u);
}

TEST(TriangulationFailure, CoordinatesBeyondExactDoublesAreRefused)
{
    Paths triangles;
    // 2^53 + 1 is the first positive integer that a double cannot hold.
    const ClipperLib::cInt big = (ClipperLib::cInt(1) << 53) + 1;
    EXPECT_FALSE(TriangulatePolygonWithHoles({{0, 0}, {big, 0}, {0, 10}}, {}, triangles));
    EXPECT_TRUE(triangles.empty());
}

TEST(TriangulationFailure, PointsOnOneLineGiveNoTriangles)
{
    Paths triangles;
    // A flat or empty outline has no area to cover, so success does not imply that there is
    // output.
    EXPECT_TRUE(TriangulatePolygonWithHoles({{0, 0}, {10, 0}, {20, 0}}, {}, triangles));
    EXPECT_TRUE(TriangulatePolygonWithHoles({}, {}, triangles));
    EXPECT_TRUE(triangles.empty());
}

} // namespace

} // namespace polygon_triangulation_test
