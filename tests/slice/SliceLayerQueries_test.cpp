/*
 * Checks the lookups and orderings that work on finished layers: gathering the outer walls of one
 * layer across models, chaining polylines greedily from a start point, and the comparison
 * functions. Layers and lines are built by hand, small enough to work out the expected order on
 * paper.
 */
#include "slice/SliceCompare.h"
#include "slice/SliceLayerQueries.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace slice_layer_queries_test {

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

TEST(SliceLayerQueries, OuterWallsOfOneLayerAcrossModels)
{
    SModel a, b, c;
    a.layers.resize(3);
    // Model b has a single layer, so it has nothing at layer 2 and must be passed over. Model c,
    // which comes after it, must still be reached.
    b.layers.resize(1);
    c.layers.resize(3);
    PolyPart walled;
    walled.insets = {{{{0, 0}, {10, 0}, {10, 10}}}, {{{1, 1}, {9, 1}, {9, 9}}}};
    PolyPart bare; // no walls
    a.layers[2].parts = {walled, bare};
    c.layers[2].parts = {walled};
    // Starts with a leftover path to show that the call replaces the old content, also when no
    // model has the layer.
    Paths out = {{{5, 5}}};
    GetPolyBoundaryAtLayer(2, {&a, &b, &c}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], walled.insets[0][0]);
    GetPolyBoundaryAtLayer(7, {&a, &b, &c}, out);
    EXPECT_TRUE(out.empty());
}

TEST(SliceLayerQueries, GreedyPolylineOrder)
{
    const Paths lines = {{{500, 0}, {10, 0}}, {{0, 30}, {0, 400}}};
    Paths out;
    // Both ends offered: the first line is taken by its near end and reversed.
    GetPolyLinesChained(lines, IntPoint(0, 0), out, true);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], (Path{{10, 0}, {500, 0}}));
    EXPECT_EQ(out[1], (Path{{0, 30}, {0, 400}}));

    // Starts only: the vertical line's start is nearest.
    out.clear();
    // Now the starts are 500 and 30 away from the origin, so the vertical line goes first and
    // neither line is reversed.
    GetPolyLinesChained(lines, IntPoint(0, 0), out, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], lines[1]);
    EXPECT_EQ(out[1], lines[0]);

    // The nearest start lies behind another polyline's chord: the next one is taken.
    const Paths blocked = {{{100, -50}, {100, 50}}, {{200, 0}, {300, 0}}, {{-40, 0}, {-300, 0}}};
    out.clear();
    GetPolyLinesChained({blocked[1], blocked[0]}, IntPoint(0, 0), out, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], blocked[0]);
}

TEST(SliceLayerQueries, Orderings)
{
    std::vector<long long> v = {5, -3, 9, 0};
    std::sort(v.begin(), v.end(), compare_int64_t);
    EXPECT_EQ(v, (std::vector<long long>{-3, 0, 5, 9}));
    EXPECT_TRUE(Vector2D<long long>::compareVector2D(Vector2D<long long>(1, 9), Vector2D<long long>(2, 0)));
    // With equal x the answer is false whatever y is. A sort needs this strict order, in which
    // equal elements never come before each other.
    EXPECT_FALSE(Vector2D<long long>::compareVector2D(Vector2D<long long>(2, 0), Vector2D<long long>(2, 9)));
}

} // namespace

} // namespace slice_layer_queries_test
