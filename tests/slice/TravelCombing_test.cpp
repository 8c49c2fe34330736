#include "slice/TravelCombing.h"

#include "SliceTestMeshes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace travel_combing_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// A 20 mm square part with a 4 mm square hole in its middle.
const Paths kPartWithHole = {
    {{0, 0}, {20000, 0}, {20000, 20000}, {0, 20000}},
    {{8000, 8000}, {8000, 12000}, {12000, 12000}, {12000, 8000}},
};

CombInfo combOn(const Paths &boundary)
{
    CombInfo info;
    info.boundary = &boundary;
    info.resize(boundary.size());
    return info;
}

double distance(const IntPoint &a, const IntPoint &b)
{
    return std::hypot(static_cast<double>(a.X - b.X), static_cast<double>(a.Y - b.Y));
}

} // namespace

TEST(TravelCombing, ShortTravelNeedsNoRoute)
{
    SliceRunning running;
    CombInfo info = combOn(kPartWithHole);
    Path route;
    EXPECT_TRUE(GetCombPath(IntPoint(7000, 10000), IntPoint(8400, 10000), route, info));
    EXPECT_TRUE(route.empty());
    // A long travel that crosses nothing needs none either.
    EXPECT_TRUE(GetCombPath(IntPoint(2000, 2000), IntPoint(18000, 2000), route, info));
    EXPECT_TRUE(route.empty());
}

TEST(TravelCombing, TravelAcrossAHoleGoesAroundItsShorterSide)
{
    SliceRunning running;
    CombInfo info = combOn(kPartWithHole);
    const IntPoint from(2000, 10000), to(18000, 10000);
    ASSERT_TRUE(TestCollisionPolygon(from, to, info));
    Path route;
    ASSERT_TRUE(GetCombPath(from, to, route, info));
    // Only the two corners a straight travel cannot skip, 0.2 mm off the hole.
    ASSERT_EQ(route.size(), 2u);
    const IntPoint corners[] = {{8000, 8000}, {12000, 8000}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(distance(route[i], corners[i]), 200.0, 2.0) << i;
        EXPECT_LT(route[i].Y, 8000) << i;
    }
    Path whole = {from};
    whole.insert(whole.end(), route.begin(), route.end());
    whole.push_back(to);
    for (std::size_t i = 0; i + 1 < whole.size(); ++i)
        EXPECT_FALSE(TestCollisionPolygon(whole[i], whole[i + 1], info)) << i;
}

TEST(TravelCombing, PointsOutsideAreMovedInsideOnlyWhenNearAnEdge)
{
    SliceRunning running;
    const struct Case
    {
        IntPoint point;
        bool moved;
        IntPoint result;
    } cases[] = {
        {{-500, 5000}, true, {100, 5000}},     // 0.5 mm left of the outline
        {{5000, 20300}, true, {5000, 19900}},  // above it
        {{-2500, 5000}, false, {-2500, 5000}}, // 2.5 mm off every edge
    };
    for (const Case &c : cases) {
        IntPoint p = c.point;
        EXPECT_EQ(MoveInsidePolygon(p, 100, kPartWithHole), c.moved);
        EXPECT_EQ(p, c.result);
    }
    // A travel from such a far point cannot be combed.
    CombInfo info = combOn(kPartWithHole);
    Path route;
    EXPECT_FALSE(GetCombPath(IntPoint(-2500, 5000), IntPoint(18000, 10000), route, info));
    // Nor anything while the run is stopped.
    SliceRunFlag::sliceFlag = false;
    EXPECT_FALSE(GetCombPath(IntPoint(2000, 10000), IntPoint(18000, 10000), route, info));
    IntPoint p(-500, 5000);
    EXPECT_FALSE(MoveInsidePolygon(p, 100, kPartWithHole));
}

} // namespace travel_combing_test
