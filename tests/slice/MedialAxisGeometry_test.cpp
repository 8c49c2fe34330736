// Measures on the Voronoi builder's points and segments.
#include "slice/MedialAxisGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace medial_axis_geometry_test {

namespace {
MedialSegment seg(long long x0, long long y0, long long x1, long long y1)
{
    return MedialSegment(MedialPoint(x0, y0), MedialPoint(x1, y1));
}
constexpr long long kFar = std::numeric_limits<long long>::max() / 2;
} // namespace

TEST(MedialAxisGeometry, PointConversionAndEquality)
{
    const MedialPoint p = IntPointToPoint2D(ClipperLib::IntPoint(-7, kFar));
    EXPECT_EQ(p.x(), -7);
    EXPECT_EQ(p.y(), kFar);
    EXPECT_TRUE(coincides_with(p, MedialPoint(-7, kFar)));
    EXPECT_FALSE(coincides_with(p, MedialPoint(-7, kFar - 1)));
    EXPECT_FALSE(coincides_with(p, MedialPoint(7, kFar)));
}

TEST(MedialAxisGeometry, LengthsAndDistances)
{
    EXPECT_DOUBLE_EQ(distance_to(MedialPoint(1, 2), MedialPoint(4, 6)), 5.0);
    EXPECT_DOUBLE_EQ(linelength(seg(1, 2, 4, 6)), 5.0);
    EXPECT_DOUBLE_EQ(linelength(seg(3, 3, 3, 3)), 0.0);
    // Ends far apart in both directions: no overflow of the difference.
    EXPECT_NEAR(linelength(seg(-kFar, 0, kFar, 0)), 2.0 * static_cast<double>(kFar), 1e3);

    const struct
    {
        MedialPoint p;
        MedialSegment s;
        double distance;
    } cases[] = {
        {{0, 5}, seg(0, 0, 10, 0), 5.0},   // above the segment
        {{20, -5}, seg(0, 0, 10, 0), 5.0}, // beyond its end: distance to the line
        {{3, 4}, seg(0, 0, 0, 0), 5.0},    // both ends the same: to the start
        {{5, 5}, seg(0, 0, 10, 10), 0.0},  // on the line
        {{10, 0}, seg(0, 0, 10, 10), std::sqrt(50.0)},
        {{0, 0}, seg(-3, 4, 3, 4), 4.0}, // direction does not matter
        {{0, 0}, seg(3, 4, -3, 4), 4.0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(distance_to(c.p, c.s), c.distance, 1e-9) << c.p.x() << "," << c.p.y();
}

TEST(MedialAxisGeometry, OrientationRunsFromZeroToAFullTurn)
{
    const struct
    {
        MedialSegment s;
        double angle;
    } cases[] = {
        {seg(0, 0, 5, 0), 0.0},     {seg(0, 0, 5, 5), M_PI / 4},    {seg(0, 0, 0, 5), M_PI / 2},
        {seg(0, 0, -5, 0), M_PI},   {seg(0, 0, 0, -5), 1.5 * M_PI}, {seg(0, 0, 5, -5), 1.75 * M_PI},
        {seg(10, 10, 10, 10), 0.0}, {seg(0, 0, kFar, -1), 0.0}, // a tiny negative angle is direction 0, never 2 pi
    };
    for (const auto &c : cases) {
        const double a = orientation(c.s);
        EXPECT_NEAR(a, c.angle, 1e-12);
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 2 * M_PI);
    }
}

TEST(MedialAxisGeometry, PointAlongASegment)
{
    const struct
    {
        MedialSegment s;
        double d;
        ClipperLib::IntPoint expected;
    } cases[] = {
        {seg(0, 0, 30, 40), 25.0, {15, 20}},    {seg(0, 0, 30, 40), 100.0, {60, 80}}, // beyond the end
        {seg(0, 0, 30, 40), -50.0, {-30, -40}},                                       // behind the start
        {seg(0, 0, 3, 4), 1.0, {0, 0}},                                               // 0.6 and 0.8 truncated
        {seg(0, 0, -3, -4), 1.0, {0, 0}},   // -0.6 and -0.8 truncated towards zero
        {seg(0, 0, -3, -4), 7.0, {-4, -5}}, // -4.2 and -5.6
        {seg(5, 7, 5, 20), 3.0, {5, 10}},   // x agrees: kept
        {seg(5, 7, 5, 7), 3.0, {5, 7}},     // zero length: the start
    };
    for (const auto &c : cases) {
        ClipperLib::IntPoint out(-99, -99);
        extendLinePt(c.s, c.d, out);
        EXPECT_EQ(out, c.expected) << c.d << " -> " << out.X << "," << out.Y;
    }
}

} // namespace medial_axis_geometry_test
