// What the plate's grid and 2-D fit make of any plate size: the views draw
// the plate a file or a settings file gives, so a size no printer has must
// still draw a bounded number of lines and no coordinate that is not a
// number.
#include "view/DrawFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plate_drawing_bounds_test {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LineCountCase
{
    const char *name;
    double half;
    double step;
    int lines;
};

class GridLineCount : public ::testing::TestWithParam<LineCountCase>
{};
} // namespace

TEST_P(GridLineCount, IsBoundedAndKeepsTheEdge)
{
    const LineCountCase &c = GetParam();
    EXPECT_EQ(gridLineCount(c.half, c.step), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Plates, GridLineCount,
    ::testing::Values(LineCountCase{"LineOnTheEdge", 120, 10, 12}, LineCountCase{"EdgeBetweenLines", 125, 10, 12},
                      LineCountCase{"EdgeJustShortOfALine", 30.0 - 1e-6, 10, 3},
                      LineCountCase{"HalfBelowAStep", 5, 10, 0}, LineCountCase{"NoPlate", 0, 10, 0},
                      LineCountCase{"NegativeHalf", -50, 10, 0}, LineCountCase{"NoStep", 100, 0, 0},
                      LineCountCase{"NegativeStep", 100, -1, 0}, LineCountCase{"StepNotANumber", 100, kNaN, 0},
                      LineCountCase{"HalfNotANumber", kNaN, 10, 0}, LineCountCase{"InfiniteStep", 100, kInf, 0},
                      LineCountCase{"LargestPrinterPlateInMillimetres", 50000, 1, 50000},
                      LineCountCase{"PlateOfAFloatsLargest", 5e37, 1, kMaxGridLines},
                      LineCountCase{"InfinitePlate", kInf, 10, kMaxGridLines},
                      LineCountCase{"StepTooSmallToSee", 1, 1e-30, kMaxGridLines}),
    [](const ::testing::TestParamInfo<LineCountCase> &info) { return std::string(info.param.name); });

namespace {
struct FitCase
{
    const char *name;
    float width;
    float depth;
    float scale;
};

class PlateFitScale : public ::testing::TestWithParam<FitCase>
{};
} // namespace

// A 1000 x 620 view: 980 x 600 pixels inside the margin.
TEST_P(PlateFitScale, IsFiniteAndZeroWithoutAPlate)
{
    const FitCase &c = GetParam();
    const float scale = plateFitScale(c.width, c.depth, 1000, 620);
    EXPECT_TRUE(std::isfinite(scale));
    EXPECT_FLOAT_EQ(scale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Plates, PlateFitScale,
                         ::testing::Values(FitCase{"DepthDecides", 200, 100, 4.9f},
                                           FitCase{"WidthDecides", 980, 100, 1},
                                           FitCase{"HugePlate", 1e9f, 1e9f, 6e-7f}, FitCase{"NoPlate", 0, 0, 0},
                                           FitCase{"NoWidth", 0, 100, 0}, FitCase{"NegativeDepth", 100, -5, 0},
                                           FitCase{"InfiniteWidth", float(kInf), 100, 0},
                                           FitCase{"DepthNotANumber", 100, float(kNaN), 0}),
                         [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

} // namespace plate_drawing_bounds_test
