// Whether a model's box leaves a printer's build volume, with the gantry rule
// of one-at-a-time printing.
#include "model/BuildVolume.h"
#include "settings/PrinterInfo.h"
#include "settings/SettingEnumerations.h"

#include <gtest/gtest.h>

namespace build_volume_test {

namespace {
BoundingBox box(float minX, float maxX, float minY, float maxY, float minZ, float maxZ)
{
    BoundingBox b;
    b.minX = minX;
    b.maxX = maxX;
    b.minY = minY;
    b.maxY = maxY;
    b.minZ = minZ;
    b.maxZ = maxZ;
    return b;
}
} // namespace

TEST(BuildVolume, EffectiveHeight)
{
    const struct
    {
        int sequence;
        float gantry;
        float expected;
    } cases[] = {
        {PRINT_ALL_AT_ONCE, 50.0f, 150.0f},    // the gantry counts only one at a time
        {PRINT_ONE_AT_A_TIME, 50.0f, 50.0f},   // gantry below the machine height
        {PRINT_ONE_AT_A_TIME, 0.0f, 150.0f},   // no gantry: the machine height
        {PRINT_ONE_AT_A_TIME, 400.0f, 150.0f}, // gantry above: the machine height
    };
    for (const auto &c : cases) {
        PrinterInfo printer;
        printer.machine_height = 150.0f;
        printer.print_sequence = c.sequence;
        printer.gantry_height = c.gantry;
        EXPECT_FLOAT_EQ(EffectiveBuildHeight(printer), c.expected) << c.sequence << " " << c.gantry;
    }
}

TEST(BuildVolume, OutsideTable)
{
    // Volume 120 x 100 x 50: x in [-60, 60], y in [-50, 50], z up to 50.
    const struct
    {
        const char *what;
        BoundingBox b;
        bool outside;
    } cases[] = {
        {"inside", box(-10, 10, -10, 10, 0, 20), false},
        {"touching every wall", box(-60, 60, -50, 50, 0, 50), false},
        {"beyond +x", box(50, 60.1f, -10, 10, 0, 20), true},
        {"beyond -x", box(-60.1f, 0, -10, 10, 0, 20), true},
        {"beyond +y", box(-10, 10, 0, 50.1f, 0, 20), true},
        {"beyond -y", box(-10, 10, -50.1f, 0, 0, 20), true},
        {"top 0.1 above", box(-10, 10, -10, 10, 0, 50.1f), true},
        {"partly below the plate", box(-10, 10, -10, 10, -5, 20), false},
        {"wholly below the plate", box(-10, 10, -10, 10, -30, -20), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsOutsideBuildVolume(c.b, 120.0f, 100.0f, 50.0f), c.outside) << c.what;
}

TEST(BuildVolume, GantryRuleThroughThePrinter)
{
    PrinterInfo printer;
    printer.machine_width = 120.0f;
    printer.machine_depth = 120.0f;
    printer.machine_height = 150.0f;
    printer.print_sequence = PRINT_ONE_AT_A_TIME;
    printer.gantry_height = 40.0f;
    const BoundingBox tall = box(-5, 5, -5, 5, 0, 40.1f);
    EXPECT_TRUE(IsOutsideBuildVolume(tall, printer));
    printer.gantry_height = 0.0f; // the machine height counts
    EXPECT_FALSE(IsOutsideBuildVolume(tall, printer));
}

} // namespace build_volume_test
