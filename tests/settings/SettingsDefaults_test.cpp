// Defaults of the settings records, clone, colour look-ups and the
// mouse-binding codes.
#include "settings/Config.h"
#include "settings/PrintDataFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace settings_defaults_test {

// These are exact values, so a default changed in Config has to be changed here as well. They also
// matter to other tests, which pick values that differ from the defaults to prove that something
// was copied or loaded.
TEST(SettingsDefaults, FreshConfig)
{
    const Config config;
    EXPECT_TRUE(config.printers.empty());
    EXPECT_TRUE(config.materials.empty());
    EXPECT_EQ(config.select_item, 0);
    EXPECT_EQ(config.lang, 1);
    // select_item is 0 while there is no printer at all, so the colour look-up has to check the
    // index before using it.
    EXPECT_TRUE(config.getExtruderColors().empty());
    // The trailing slash is part of the stored folder.
    EXPECT_EQ(config.open_dir, QDir::homePath() + "/");
    EXPECT_EQ(config.save_dir, QDir::homePath() + "/");
    EXPECT_TRUE(config.pcode.isEmpty());
    EXPECT_TRUE(config.export_dir.isEmpty());
    EXPECT_EQ(config.slice_thread_count, 4);

    // Values and expectations are matched by position, so both arrays need the same order. A
    // failure prints the index: 3, for example, is preview_pitch, expected to be 310.
    const float camera[] = {config.preview_distance, config.preview_pan_x, config.preview_pan_y, config.preview_pitch,
                            config.preview_yaw};
    const float expectedCamera[] = {270, 0, -20, 310, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(camera[i], expectedCamera[i]) << i;

    // The field density and the getter get_density() stand side by side at indexes 5 and 6, and
    // both must give 100.
    const float support[] = {config.overhang_angle,       config.pillar_diameter,
                             config.pillar_branch_length, config.pillar_min_trunk_length,
                             config.pillar_contact_depth, config.density,
                             config.get_density()};
    const float expectedSupport[] = {45, 1, 3, 5, 0.2f, 100, 100};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(support[i], expectedSupport[i]) << i;
    EXPECT_TRUE(config.display_overhang);
    EXPECT_TRUE(config.touch_buildplate);
    EXPECT_FALSE(config.weld_on_load);
    EXPECT_FLOAT_EQ(config.weld_threshold, 0.03f);
    EXPECT_FALSE(config.inch_units);

    // Both pairs of arrays share the loop below, so each needs exactly five entries. A flag added
    // to one group needs its own bound.
    const bool preview[] = {config.preview_remember, config.preview_only_current_layer, config.preview_hide_travel,
                            config.preview_show_retraction, config.preview_2d_view};
    const bool expectedPreview[] = {false, false, true, false, false};
    const bool display[] = {config.show_tips, config.support_wireframe, config.display_unused_flag,
                            config.defect_coloring, config.perspective_view};
    const bool expectedDisplay[] = {true, false, false, true, true};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(preview[i], expectedPreview[i]) << i;
        EXPECT_EQ(display[i], expectedDisplay[i]) << i;
    }
    EXPECT_EQ(config.preview_render_mode, "color");
    EXPECT_TRUE(config.drop_to_plate);
    EXPECT_TRUE(config.load_mode);

    // Modifiers are at even indexes and buttons at odd ones. Rotating uses the right button
    // without a modifier; the other three share the left button and differ by modifier, so no two
    // actions have the same combination.
    const int bindings[] = {config.rotate_modifier, config.rotate_button, config.pan_modifier,  config.pan_button,
                            config.zoom_modifier,   config.zoom_button,   config.fine_modifier, config.fine_button};
    const int expectedBindings[] = {kModifierNone, kButtonRight, kModifierCtrl,  kButtonLeft,
                                    kModifierAlt,  kButtonLeft,  kModifierShift, kButtonLeft};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(bindings[i], expectedBindings[i]) << i;
}

TEST(SettingsDefaults, FreshRecords)
{
    const PrinterInfo printer;
    EXPECT_EQ(printer.name, "my printer");
    EXPECT_FLOAT_EQ(printer.machine_width, 120);
    EXPECT_FLOAT_EQ(printer.machine_height, 150);
    EXPECT_FLOAT_EQ(printer.gantry_height, 999999);
    // The lines are joined by "\n" with none after the last, so whoever appends to this text has
    // to add the line break.
    EXPECT_EQ(printer.machine_end_gcode,
              "M104 S0\nM140 S0\n;Retract the filament\nG92 E1\nG1 E-1 F300\nG28 X0 Y0\nM84");
    EXPECT_EQ(printer.retraction_combing, COMBING_ALL);
    EXPECT_EQ(printer.z_seam_type, Z_SEAM_SHORTEST);
    EXPECT_EQ(printer.support_type, SUPPORT_EVERYWHERE);
    EXPECT_EQ(printer.adhesion_type, ADHESION_BRIM);
    EXPECT_EQ(printer.print_sequence, PRINT_ALL_AT_ONCE);
    EXPECT_FLOAT_EQ(printer.z_seam_x, 0);
    EXPECT_FLOAT_EQ(printer.z_seam_y, 0);
    // A fresh printer has no extruders. Code that creates printers must add one, as the tests'
    // helpers do.
    EXPECT_TRUE(printer.extruders.empty());

    const ExtruderInfo extruder;
    EXPECT_EQ(extruder.name, "Extruder_0");
    EXPECT_FLOAT_EQ(extruder.machine_nozzle_size, 0.1f);
    // A fresh record has a line width of 0.05 beside a nozzle size of 0.1: the two are separate
    // defaults, and the width follows the nozzle only once the dialog's OK derives it.
    EXPECT_FLOAT_EQ(extruder.line_width, 0.05f);
    EXPECT_EQ(extruder.infill_pattern, INFILL_LINES);
    EXPECT_EQ(extruder.support_pattern, SUPPORT_PATTERN_LINES);
    EXPECT_EQ(extruder.fill_perimeter_gaps, FILL_GAPS_NOWHERE);
    EXPECT_EQ(extruder.wall_line_count, 8);
    EXPECT_FLOAT_EQ(extruder.travel_avoid_distance, 0.62f);
    EXPECT_FLOAT_EQ(extruder.support_line_distance, 2.66f);
    // Left undefined originally: now a defined zero.
    EXPECT_FLOAT_EQ(extruder.retraction_extra_prime_amount, 0.0f);

    const MaterialInfo material;
    EXPECT_EQ(material.name, "new filament");
    EXPECT_FLOAT_EQ(material.diameter, 1.75f);
    // The three channels are compared as one vector. The colour tests below rely on this default
    // for materials they leave untouched.
    EXPECT_EQ(Vector3D<int>(material.red, material.green, material.blue), Vector3D<int>(255, 128, 0));
    EXPECT_FLOAT_EQ(material.printtemp, 200);
    EXPECT_FLOAT_EQ(material.additional_value, 100);

    const PrintDataFile file;
    EXPECT_EQ(file.printer.name, "my printer");
    EXPECT_TRUE(file.printer.extruders.empty());
    EXPECT_TRUE(file.lines.empty());
    // No data yet: the null pointer goes together with a size of 0.
    EXPECT_EQ(file.buffer, nullptr);
    EXPECT_EQ(file.bufferSize, 0);
}

TEST(SettingsDefaults, CloneCopiesOnlyTheSharedSettings)
{
    // The values set here differ from a fresh Config's. With a default value, a field that clone
    // forgot, or one that it copied by mistake, would go unnoticed.
    Config master;
    master.printers.resize(2);
    master.printers[1].extruders.resize(2);
    master.materials.resize(1);
    master.select_item = 1;
    master.lang = 0;
    master.pcode = "code";
    master.pillar_diameter = 1.5f;
    master.preview_distance = 100;
    // From here on come fields that clone must leave out: folders, a mouse button, dropping to the
    // plate and the thread count.
    master.open_dir = "/elsewhere/";
    master.export_dir = "/exports/";
    master.rotate_button = kButtonLeft;
    master.drop_to_plate = false;
    master.slice_thread_count = 9;

    Config editor;
    master.clone(editor);
    EXPECT_EQ(editor.printers.size(), 2u);
    // The nested list has to come along too, not just the two printers.
    EXPECT_EQ(editor.printers[1].extruders.size(), 2u);
    EXPECT_EQ(editor.materials.size(), 1u);
    EXPECT_EQ(editor.select_item, 1);
    EXPECT_EQ(editor.lang, 0);
    EXPECT_EQ(editor.pcode, "code");
    EXPECT_FLOAT_EQ(editor.pillar_diameter, 1.5f);
    EXPECT_FLOAT_EQ(editor.preview_distance, 100);
    // Not cloned: the editor keeps its own.
    EXPECT_EQ(editor.open_dir, QDir::homePath() + "/");
    EXPECT_TRUE(editor.export_dir.isEmpty());
    EXPECT_EQ(editor.rotate_button, kButtonRight);
    EXPECT_TRUE(editor.drop_to_plate);
    EXPECT_EQ(editor.slice_thread_count, 4);

    // Deep copy: editing the copy leaves the master alone.
    editor.printers[1].extruders[0].name = "changed";
    EXPECT_EQ(master.printers[1].extruders[0].name, "Extruder_0");
}

TEST(SettingsDefaults, MaterialAndExtruderColours)
{
    Config config;
    config.materials.resize(2);
    // Index 1 is in range and is changed; index 5 is beyond the two materials and must neither
    // grow the list nor touch another entry.
    config.setMaterialColor(1, Vector3D<int>(1, 2, 3));
    config.setMaterialColor(5, Vector3D<int>(9, 9, 9)); // ignored
    const Vector3D<int> white(255, 255, 255);
    EXPECT_EQ(config.getMaterialColor(0), Vector3D<int>(255, 128, 0));
    EXPECT_EQ(config.getMaterialColor(1), Vector3D<int>(1, 2, 3));
    // -1 and 2 lie just outside the valid range 0 to 1, one at each end. Both give white, so
    // callers need no check of their own.
    EXPECT_EQ(config.getMaterialColor(-1), white);
    EXPECT_EQ(config.getMaterialColor(2), white);

    config.printers.resize(2);
    config.printers[1].extruders.resize(3);
    config.printers[1].extruders[1].material = 1;
    // There is no material 7. The extruder still gets an entry, white, so that the position in the
    // result remains the extruder's index.
    config.printers[1].extruders[2].material = 7;
    config.select_item = 1;
    const std::vector<Vector3D<int>> colours = config.getExtruderColors();
    ASSERT_EQ(colours.size(), 3u);
    // Extruder 0 was given no material, so its default of 0 leads to the first material's
    // untouched colour.
    EXPECT_EQ(colours[0], Vector3D<int>(255, 128, 0));
    EXPECT_EQ(colours[1], Vector3D<int>(1, 2, 3));
    EXPECT_EQ(colours[2], white);

    config.select_item = 0; // a printer without extruders
    EXPECT_TRUE(config.getExtruderColors().empty());
    // 2 equals printers.size(), the first index past the end, so a check with <= would fail here.
    config.select_item = 2; // no such printer
    EXPECT_TRUE(config.getExtruderColors().empty());
}

TEST(SettingsDefaults, MouseBindingCodes)
{
    // Each text goes through both converters. A button name is unknown as a modifier and the
    // reverse, "none" is valid as a modifier alone, and case matters: "Ctrl" is unknown to both.
    const struct
    {
        const char *text;
        int modifier;
        int key;
    } cases[] = {{"none", kModifierNone, kBindingUnknown}, {"ctrl", kModifierCtrl, kBindingUnknown},
                 {"alt", kModifierAlt, kBindingUnknown},   {"shift", kModifierShift, kBindingUnknown},
                 {"left", kBindingUnknown, kButtonLeft},   {"middle", kBindingUnknown, kButtonMiddle},
                 {"right", kBindingUnknown, kButtonRight}, {"Ctrl", kBindingUnknown, kBindingUnknown},
                 {"", kBindingUnknown, kBindingUnknown}};
    for (const auto &c : cases) {
        EXPECT_EQ(Config::ConvertModifierToValue(c.text), c.modifier) << c.text;
        EXPECT_EQ(Config::ConvertKeyToValue(c.text), c.key) << c.text;
    }
    // The reverse direction never reports an unknown value: numbers outside the known ones become
    // "none". For a button this does not round-trip, since "none" read as a key gives
    // kBindingUnknown.
    const struct
    {
        int value;
        const char *text;
    } modifiers[] = {{kModifierNone, "none"},   {kModifierCtrl, "ctrl"},      {kModifierAlt, "alt"},
                     {kModifierShift, "shift"}, {kModifierShift + 1, "none"}, {kBindingUnknown, "none"}},
      keys[] = {{kButtonLeft, "left"},
                {kButtonMiddle, "middle"},
                {kButtonRight, "right"},
                {kButtonRight + 1, "none"},
                {kButtonRight + 5, "none"}};
    for (const auto &m : modifiers)
        EXPECT_EQ(Config::ConvertValueToModifier(m.value), m.text) << m.value;
    for (const auto &k : keys)
        EXPECT_EQ(Config::ConvertValueToKey(k.value), k.text) << k.value;
}

} // namespace settings_defaults_test
