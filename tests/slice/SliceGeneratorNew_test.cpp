/*
 * Checks how SliceGeneratorNew turns a printer configuration into the map of settings the engine
 * reads by key. AttachGeneralConfig comes first; SetSettings then lays the selected printer and
 * its first extruder over the defaults, or returns false and leaves a reason in lastRefusal.
 * ModelSlicer reads the same map through a pointer. The remaining tests cover the float-to-int
 * conversion, the copying of ValueObject and the flag shared by all slicers.
 */
#include "settings/Config.h"
#include "slice/ModelSlicer.h"
#include "slice/SliceGeneratorNew.h"

#include <gtest/gtest.h>

namespace slice_generator_new_test {

namespace {

// The selected printer sits at index 1 behind a default one, and its second extruder differs in
// outer wall speed and laser power, so reading the wrong entry changes a tested value. The
// fractions, such as 60.9, show whether values are truncated or rounded.
Config configWithPrinter()
{
    Config config;
    PrinterInfo printer;
    printer.name = "laser";
    printer.layer_height = 0.1f;
    printer.layer_height_0 = 0.05f;
    printer.speed_infill = 60.9f;
    ExtruderInfo first;
    first.machine_nozzle_size = 0.4f;
    first.infill_sparse_density = 20.0f;
    first.wall_line_count = 3;
    first.speed_layer_0 = 12.7f;
    first.speed_wall_0 = 40.2f;
    first.speed_wall_x = 45.0f;
    first.speed_travel = 150.0f;
    first.laser_power = 80.9f;
    first.fill_power = 0.0f;
    ExtruderInfo second = first;
    second.speed_wall_0 = 99.0f;
    second.laser_power = 10.0f;
    printer.extruders = {first, second};
    config.printers = {PrinterInfo(), printer};
    config.select_item = 1;
    return config;
}

int setting(const SliceGeneratorNew &gen, const char *key) { return EngineSettingInt(gen.settings(), key); }

} // namespace

TEST(SliceGeneratorNew, DefaultsOfEveryKey)
{
    SliceGeneratorNew gen;
    gen.SetDefaultSettings();
    const struct
    {
        const char *key;
        int value;
    } ints[] = {
        {"layerThickness", 100},     {"initialLayerThickness", 100},
        {"filamentDiameter", 100},   {"filamentDiameter2", 100},
        {"extrusionWidth", 50},      {"insetCount", 2},
        {"downSkinCount", 1},        {"upSkinCount", 1},
        {"initialSpeedupLayers", 1}, {"initialLayerSpeed", 20},
        {"printSpeed", 50},          {"infillSpeed", 50},
        {"inset0Speed", 50},         {"insetXSpeed", 50},
        {"moveSpeed", 150},          {"moveZSpeed", 5},
        {"enableOuterThinWall", 0},  {"thinWallMaxWidth", 2000},
        {"thinWallMinWidth", 2000},  {"externalShellsFirst", 0},
        {"laserPower", 100},         {"fillPower", 100},
    };
    // The 22 integer keys below plus startCode and endCode. A new default key needs a row here and
    // a higher count.
    ASSERT_EQ(gen.settings().size(), 24u);
    for (const auto &e : ints) {
        ASSERT_EQ(gen.settings().count(e.key), 1u) << e.key;
        // The type is checked apart from the value because a string setting also reads as 0, which
        // would pass for keys whose default is 0.
        EXPECT_EQ(gen.settings().at(e.key).type(), ValueObject::Int) << e.key;
        EXPECT_EQ(setting(gen, e.key), e.value) << e.key;
    }
    for (const char *key : {"startCode", "endCode"}) {
        EXPECT_EQ(gen.settings().at(key).type(), ValueObject::String) << key;
        EXPECT_EQ(gen.settings().at(key).toString(), "") << key;
    }
}

TEST(SliceGeneratorNew, OverridesFromCurrentPrinterAndFirstExtruder)
{
    Config config = configWithPrinter();
    SliceGeneratorNew gen;
    gen.AttachGeneralConfig(&config);
    ASSERT_TRUE(gen.SetSettings()) << gen.lastRefusal().informativeText.toStdString();
    // Heights go from millimetres to micrometres, 0.05 to 50, and fractions are dropped, 12.7 to
    // 12 and 80.9 to 80. The line distance is the 0.4 mm nozzle at 20 percent density: 400 * 100 /
    // 20 = 2000. A fillPower of 0 is a real value and replaces the default of 100.
    const struct
    {
        const char *key;
        int value;
    } expected[] = {
        {"layerThickness", 100},
        {"initialLayerThickness", 50},
        {"extrusionWidth", 50},
        {"insetCount", 3},
        {"initialLayerSpeed", 12},
        {"printSpeed", 60},
        {"infillSpeed", 60},
        {"inset0Speed", 40},
        {"insetXSpeed", 45},
        {"moveSpeed", 150},
        {"moveZSpeed", 5},
        {"laserPower", 80},
        {"fillPower", 0},
        {"fixHorrible", 1},
        {"sparseInfillLineDistance", 2000},
        {"thinWallMaxWidth", 2000},
        {"enableOuterThinWall", 0},
        {"downSkinCount", 1},
    };
    for (const auto &e : expected)
        EXPECT_EQ(setting(gen, e.key), e.value) << e.key;
    // The 24 defaults plus fixHorrible and sparseInfillLineDistance, which only SetSettings adds.
    EXPECT_EQ(gen.settings().size(), 26u);

    // The engine reads through SETTING: keys never stored read 0 and stay absent.
    ModelSlicer slicer;
    // The slicer holds the address of the generator's map, so the generator has to outlive its
    // reads.
    slicer.settings = &gen.settings();
    for (const char *key : {"enableCombing", "infillPattern", "solidInfillPattern", "infillOverlap", "spiralizeMode"})
        EXPECT_EQ(slicer.SETTING<int>(key), 0) << key;
    EXPECT_EQ(slicer.SETTING<int>("inset0Speed"), 40);
    EXPECT_EQ(gen.settings().size(), 26u);
    ModelSlicer unbound;
    // With no map set, a read gives 0 as it does for a missing key.
    EXPECT_EQ(unbound.SETTING<int>("inset0Speed"), 0);
}

TEST(SliceGeneratorNew, EveryRunRefillsTheMap)
{
    Config config = configWithPrinter();
    SliceGeneratorNew gen;
    gen.AttachGeneralConfig(&config);
    ASSERT_TRUE(gen.SetSettings());
    // The generator was given the address of config, so edits made here are seen by the next
    // SetSettings without attaching again. A density of 0 is accepted and yields a distance of -1,
    // as there is no spacing to divide out.
    config.printers[1].extruders[0].infill_sparse_density = 0.0f;
    config.printers[1].layer_height = 0.05f;
    config.printers[1].extruders[0].speed_wall_0 = 33.0f;
    ASSERT_TRUE(gen.SetSettings());
    EXPECT_EQ(setting(gen, "sparseInfillLineDistance"), -1);
    EXPECT_EQ(setting(gen, "layerThickness"), 50);
    EXPECT_EQ(setting(gen, "inset0Speed"), 33);
}

TEST(SliceGeneratorNew, RefusesSettingsARunCannotUse)
{
    struct Case
    {
        const char *what;
        void (*change)(Config &);
    };
    // Each row spoils one thing in a configuration that is otherwise accepted. Limits apply to the
    // whole number the engine would get: a speed of 0.9 becomes 0, and 0.0005 mm is half a
    // micrometre and also becomes 0. Selection 2 is one past a list of two printers.
    const Case cases[] = {
        {"no printers", [](Config &c) { c.printers.clear(); }},
        {"selection past the list", [](Config &c) { c.select_item = 2; }},
        {"negative selection", [](Config &c) { c.select_item = -1; }},
        {"printer without extruder", [](Config &c) { c.printers[1].extruders.clear(); }},
        {"outer wall speed 0", [](Config &c) { c.printers[1].extruders[0].speed_wall_0 = 0.0f; }},
        {"inner wall speed below 1", [](Config &c) { c.printers[1].extruders[0].speed_wall_x = 0.9f; }},
        {"negative travel speed", [](Config &c) { c.printers[1].extruders[0].speed_travel = -150.0f; }},
        {"first layer speed 0", [](Config &c) { c.printers[1].extruders[0].speed_layer_0 = 0.0f; }},
        {"infill speed 0", [](Config &c) { c.printers[1].speed_infill = 0.0f; }},
        {"layer height 0", [](Config &c) { c.printers[1].layer_height = 0.0f; }},
        {"first layer below a micrometre", [](Config &c) { c.printers[1].layer_height_0 = 0.0005f; }},
        {"nozzle 0", [](Config &c) { c.printers[1].extruders[0].machine_nozzle_size = 0.0f; }},
        {"negative density", [](Config &c) { c.printers[1].extruders[0].infill_sparse_density = -20.0f; }},
    };
    for (const Case &c : cases) {
        Config config = configWithPrinter();
        c.change(config);
        SliceGeneratorNew gen;
        gen.AttachGeneralConfig(&config);
        EXPECT_FALSE(gen.SetSettings()) << c.what;
        EXPECT_FALSE(gen.lastRefusal().text.isEmpty()) << c.what;
    }
    // Without a configuration the run is refused, yet the defaults are already in the map.
    SliceGeneratorNew detached;
    EXPECT_FALSE(detached.SetSettings());
    EXPECT_EQ(EngineSettingInt(detached.settings(), "moveSpeed"), 150);
}

TEST(SliceGeneratorNew, IntTruncForgivesFloatError)
{
    // Cuts toward zero, but a value a hair short of a whole number counts as that number: 2.9995
    // gives 3, while 2.998 gives 2. It does not round, since 0.5 gives 0. Negative values mirror
    // positive ones, and 1e20 is held at the largest int.
    const struct
    {
        float in;
        int out;
    } cases[] = {
        {2000.0f, 2000}, {1999.9995f, 2000}, {2.9995f, 3}, {2.998f, 2}, {-2.9995f, -3},
        {-2.998f, -2},   {0.0f, 0},          {0.5f, 0},    {-0.5f, 0},  {1e20f, 2147483647},
    };
    for (const auto &c : cases)
        EXPECT_EQ(INTTRUNC(c.in), c.out) << c.in;
}

TEST(SliceGeneratorNew, ValueKeepsItsTypeAndCopiesPointAtThemselves)
{
    SliceGeneratorNew gen;
    gen.SetDefaultSettings();
    gen.AddSettingArgument<int>("startCode", 7); // a string key stays a string
    EXPECT_EQ(gen.settings().at("startCode").type(), ValueObject::String);
    // The 7 written as an int did not turn the text setting into a number, so reading it as an int
    // gives 0.
    EXPECT_EQ(EngineSettingInt(gen.settings(), "startCode"), 0);
    gen.AddSettingArgument<int>("newKey", 9);
    EXPECT_EQ(EngineSettingInt(gen.settings(), "newKey"), 9);

    ValueObject original(5);
    ValueObject copy(original);
    ValueObject assigned;
    assigned = original;
    EXPECT_EQ(copy.toInt(), 5);
    // Each object must point at its own storage. A pointer copied as it stands would still lead
    // into the original and dangle once that is gone. Construction and assignment are separate
    // code paths, so both are tested.
    EXPECT_NE(copy.activeSlot(), original.activeSlot());
    EXPECT_NE(assigned.activeSlot(), original.activeSlot());
}

TEST(SliceGeneratorNew, SlicerClearsTheKeepRunningFlag)
{
    // The flag is static and starts true here so that clearing it shows. The constructor clears
    // it, and after it is set again the destructor does too, so a run has to raise it after its
    // slicer exists.
    ModelSlicer::sliceFlag = true;
    {
        ModelSlicer slicer;
        EXPECT_FALSE(ModelSlicer::sliceFlag);
        ModelSlicer::sliceFlag = true;
    }
    EXPECT_FALSE(ModelSlicer::sliceFlag);
}

} // namespace slice_generator_new_test
