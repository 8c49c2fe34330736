// The plate a read leaves: a file's plate that no printer can have (the
// printer settings take sides of 1 to 100,000 mm) gives way to the one the
// loader set before the read.
#include "preview/PrintFilePlate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace print_file_plate_test {

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
const PlateSize kPrinter{120, 120, 150};

struct PlateCase
{
    const char *name;
    PlateSize read;
    PlateSize before;
    bool replaced;
};

class PlateAfterARead : public ::testing::TestWithParam<PlateCase>
{};
} // namespace

TEST_P(PlateAfterARead, IsTheFilesOnlyWhenAPrinterCanHaveIt)
{
    const PlateCase &c = GetParam();
    PlateSize plate = c.read;
    EXPECT_EQ(replaceImpossiblePlate(plate, c.before), c.replaced);
    const PlateSize &expected = c.replaced ? c.before : c.read;
    // Compared bit for bit: a NaN side kept stays NaN.
    EXPECT_EQ(std::memcmp(&plate, &expected, sizeof plate), 0);
}

INSTANTIATE_TEST_SUITE_P(Plates, PlateAfterARead,
                         ::testing::Values(PlateCase{"PossiblePlate", {200, 150, 100}, kPrinter, false},
                                           PlateCase{"SmallestSides", {1, 1, 1}, kPrinter, false},
                                           PlateCase{"LargestSides", {100000, 100000, 100000}, kPrinter, false},
                                           PlateCase{"AFloatsLargest", {1e38f, 1e38f, 1e38f}, kPrinter, true},
                                           PlateCase{"OneSideTooLong", {200, 100001, 100}, kPrinter, true},
                                           PlateCase{"OneSideBelowAMillimetre", {200, 150, 0.5f}, kPrinter, true},
                                           PlateCase{"Zero", {0, 0, 0}, kPrinter, true},
                                           PlateCase{"Infinite", {kInf, 100, 100}, kPrinter, true},
                                           PlateCase{"NotANumber", {100, kNaN, 100}, kPrinter, true},
                                           // Without a printer the plate before is 0: one the file
                                           // left alone stays, one it set to nothing possible goes.
                                           PlateCase{"UnchangedWithoutAPrinter", {0, 0, 0}, {0, 0, 0}, false},
                                           PlateCase{"ImpossibleWithoutAPrinter", {1e9f, 0, 0}, {0, 0, 0}, true}),
                         [](const ::testing::TestParamInfo<PlateCase> &info) { return std::string(info.param.name); });

} // namespace print_file_plate_test
