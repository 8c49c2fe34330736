/*
 * Checks the integer point helpers with tables of small points, above all how each one rounds and
 * where its limits lie. Lengths and quotients are cut toward zero, while rotation goes to the
 * nearest integer, so the two kinds must not be mixed up.
 */
#include "standard/PointHelpers.h"
#include <gtest/gtest.h>

namespace point_helpers_test {

using ClipperLib::IntPoint;

TEST(PointHelpers, LengthsAreTruncated)
{
    struct Case
    {
        IntPoint p;
        long long square, length;
    };
    // The last point has a length of about 1414.2, which is cut to 1414.
    const Case cases[] = {{{3, 4}, 25, 5}, {{1, 1}, 2, 1}, {{0, 0}, 0, 0}, {{-1000, 1000}, 2000000, 1414}};
    for (const Case &c : cases) {
        EXPECT_EQ(PtSquare(c.p), c.square);
        EXPECT_EQ(PtLength(c.p), c.length);
    }
    // Coordinates are thousandths of a millimetre: a length of 5000 units is 5 mm.
    EXPECT_DOUBLE_EQ(PtLengthToMM(IntPoint(3000, 4000)), 5.0);
    EXPECT_EQ(PtSquare(Vector3D<int>(1, 2, 2)), 9);
    EXPECT_EQ(PtLength(Vector3D<long long>(2, 3, 6)), 7);
    EXPECT_EQ(PtLength(Vector3D<int>(1, 1, 1)), 1);
}

TEST(PointHelpers, NormalsAndArithmetic)
{
    struct Case
    {
        IntPoint p;
        long long len;
        IntPoint normal;
    };
    // Scales by len over the truncated length: (3, 4) has length 5, so 3 * 1000 / 5 = 600. For (1,
    // 1) the length 1.41 becomes 1, and the result is longer than asked. A zero vector stays zero.
    const Case cases[] = {
        {{3, 4}, 1000, {600, 800}},
        {{1, 1}, 1000, {1000, 1000}}, // truncated length 1
        {{0, 0}, 1000, {0, 0}},
        {{-7, 0}, 200, {-200, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PtNormal(c.p, c.len), c.normal);
    EXPECT_EQ(PtCrossZ(IntPoint(1, 0)), IntPoint(0, 1));
    EXPECT_EQ(PtDivide(IntPoint(-7, 7), 2), IntPoint(-3, 3));
    EXPECT_EQ(PtMultiple(IntPoint(-7, 3), 3), IntPoint(-21, 9));
    EXPECT_EQ(PtDiffVector(IntPoint(5, 5), IntPoint(2, 7)), IntPoint(3, -2));
    EXPECT_EQ(PtAddVector(IntPoint(5, 5), IntPoint(2, 7)), IntPoint(7, 12));
    EXPECT_EQ(PtDotVector(IntPoint(2, 3), IntPoint(4, -5)), -7);
}

TEST(PointHelpers, WithinCubeNeedsBothBoxAndCircle)
{
    struct Case
    {
        IntPoint p;
        bool inside;
    };
    // The limit itself is inside. (70, 70) gives 9800 against 100 squared, 10000, while (71, 71)
    // gives 10082 and fails although it fits the box.
    const Case cases[] = {{{70, 70}, true}, {{71, 71}, false}, {{100, 0}, true}, {{-101, 0}, false}, {{0, -100}, true}};
    for (const Case &c : cases)
        EXPECT_EQ(WithInCube2D(c.p, 100), c.inside) << c.p.X << "," << c.p.Y;
    EXPECT_TRUE(WithInCube(Vector3D<int>(50, 50, 50), 100));
    EXPECT_FALSE(WithInCube(Vector3D<int>(60, 60, 60), 100));
    EXPECT_FALSE(WithInCube(Vector3D<int>(0, 0, 101), 100));
}

TEST(PointHelpers, RotateRoundsHalfUp)
{
    struct Case
    {
        IntPoint p;
        double angle;
        IntPoint centre, expected;
    };
    // Positive angles turn counterclockwise, in degrees. About (10, 10), the offset (10, 0) turned
    // by -90 becomes (0, -10), hence (10, 0). The halves move away from zero: 2.5 to 3 and -2.5 to
    // -3.
    const Case cases[] = {
        {{10, 0}, 90, {0, 0}, {0, 10}},      {{1, 0}, 180, {0, 0}, {-1, 0}},
        {{20, 10}, -90, {10, 10}, {10, 0}},  {{5, 0}, 60, {0, 0}, {3, 4}}, // (2.5, 4.33)
        {{-5, 0}, 60, {0, 0}, {-3, -4}},                                   // (-2.5, -4.33)
        {{1000, 0}, 45, {0, 0}, {707, 707}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PtRotate(c.p, c.angle, c.centre), c.expected) << c.p.X << " by " << c.angle;
}

} // namespace point_helpers_test
