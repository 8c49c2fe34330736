// The per-printer slice config file: save and read back, matching trains to
// extruders by name, and files that are not as written.
#include "GermanLocale.h"
#include "SettingsTestFolder.h"

#include <QFileInfo>
#include <locale>

namespace slice_config_file_test {

namespace {
// A store with one printer "P" and extruders "A" and "B".
Config storeWithPrinter(const SettingsTestFolder &folder)
{
    // Apart from the names, the records hold the default values, so two calls give equal but
    // independent stores over the same folder. The SettingsTestFolder must outlive them, because
    // its QTemporaryDir deletes the files when it goes.
    Config config;
    folder.attach(config);
    PrinterInfo printer;
    printer.name = "P";
    ExtruderInfo a;
    a.name = "A";
    ExtruderInfo b;
    b.name = "B";
    printer.extruders = {a, b};
    config.printers.push_back(printer);
    return config;
}

// Wraps the elements of a test case in an XML declaration and a root element, whose name can be
// changed to show that it does not matter.
QByteArray sliceFile(const QByteArray &body, const QByteArray &root = "sliceconfig")
{
    return "<?xml version=\"1.0\"?>\n<" + root + ">" + body + "</" + root + ">\n";
}
} // namespace

// Saves changed values of each kind (float, bool, enumeration, integer, text), reads them into a
// second store and compares. Floats are written with two decimals, so 0.333 comes back as 0.33 and
// 42.424 as 42.42, while 200.5 survives unchanged.
TEST(SliceConfigFile, SaveAndReadBackRoundsFloatsToTwoDecimals)
{
    SettingsTestFolder folder;
    Config config = storeWithPrinter(folder);
    PrinterInfo &p = config.printers[0];
    p.machine_width = 200.5f;
    p.layer_height = 0.333f;
    p.magic_spiralize = true;
    p.print_sequence = PRINT_ONE_AT_A_TIME;
    p.z_seam_type = Z_SEAM_RANDOM;
    p.gradual_infill_steps = -3;
    // Markup characters, quotes and an empty line, all of which have to come back exactly as they
    // were.
    p.machine_start_gcode = "G1 X<1> & Y\n\nM104 \"S200\"";
    // Only the second extruder is changed; the first keeps its defaults and later shows whether a
    // train was applied to the wrong one.
    ExtruderInfo &b = p.extruders[1];
    b.material = 2;
    b.infill_line_distance = 1.234f;
    b.infill_pattern = INFILL_CROSS_3D;
    b.support_pattern = SUPPORT_PATTERN_TRIANGLES;
    b.fill_perimeter_gaps = FILL_GAPS_EVERYWHERE;
    b.retraction_enable = true;
    b.laser_power = 42.424f;
    b.machine_extruder_end_code = "M5";
    ASSERT_TRUE(config.saveSlicerfile(0));

    // The store read into needs extruders of the same names, since the load fills existing records
    // and adds none for a train.
    Config reread = storeWithPrinter(folder);
    ASSERT_TRUE(reread.loadSlicefile(0));
    const PrinterInfo &r = reread.printers[0];
    EXPECT_FLOAT_EQ(r.machine_width, 200.5f);
    EXPECT_FLOAT_EQ(r.layer_height, 0.33f);
    EXPECT_TRUE(r.magic_spiralize);
    EXPECT_EQ(r.print_sequence, PRINT_ONE_AT_A_TIME);
    EXPECT_EQ(r.z_seam_type, Z_SEAM_RANDOM);
    EXPECT_EQ(r.gradual_infill_steps, -3);
    EXPECT_EQ(r.machine_start_gcode, p.machine_start_gcode);
    const ExtruderInfo &rb = r.extruders[1];
    EXPECT_EQ(rb.material, 2);
    EXPECT_FLOAT_EQ(rb.infill_line_distance, 1.23f);
    EXPECT_EQ(rb.infill_pattern, INFILL_CROSS_3D);
    EXPECT_EQ(rb.support_pattern, SUPPORT_PATTERN_TRIANGLES);
    EXPECT_EQ(rb.fill_perimeter_gaps, FILL_GAPS_EVERYWHERE);
    EXPECT_TRUE(rb.retraction_enable);
    EXPECT_FLOAT_EQ(rb.laser_power, 42.42f);
    EXPECT_EQ(rb.machine_extruder_end_code, "M5");
    // B's material of 2 must not have reached A.
    EXPECT_EQ(r.extruders[0].material, 0);

    // Saving what was read gives the same file again.
    const QByteArray first = SettingsTestFolder::read(folder.program + "/P.xml");
    // The first save has already rounded the floats, so a second one has nothing left to change:
    // 0.33 is written as 0.33 again. The bytes were read beforehand because this save overwrites
    // the file.
    ASSERT_TRUE(reread.saveSlicerfile(0));
    EXPECT_EQ(SettingsTestFolder::read(folder.program + "/P.xml"), first);
    EXPECT_TRUE(first.contains("<layer_height>0.33</layer_height>"));
    EXPECT_TRUE(first.contains("<machine_name>P</machine_name>"));
    EXPECT_TRUE(first.contains("&lt;1&gt; &amp; Y"));
}

// Each case loads one unusual but well-formed file into a default store. Expected values equal to
// the defaults (diameter 0.1, width 120, combing 1) mean that the file changed nothing there.
TEST(SliceConfigFile, ReadingRules)
{
    const struct
    {
        const char *what;
        QByteArray body;
        float aDiameter; // extruder A's material_diameter afterwards
        float bDiameter;
        float width; // printer's machine_width afterwards
        // Printer's retraction_combing afterwards. In the wrong-case row it becomes 0, so an
        // unknown keyword replaces the stored 1 rather than leaving it.
        int combing;
        // Null stands for the usual root name, sliceconfig.
        const char *root;
    } cases[] = {
        {"train of an unknown extruder changes nothing",
         "<train><extruder_name>Z</extruder_name><material_diameter>5</material_diameter></train>", 0.1f, 0.1f, 120, 1,
         nullptr},
        {"later train of the same extruder wins",
         "<train><extruder_name>B</extruder_name><material_diameter>5</material_diameter></train>"
         "<train><extruder_name>B</extruder_name><material_diameter>6</material_diameter></train>",
         0.1f, 6, 120, 1, nullptr},
        {"repeated key: later value wins",
         "<global><machine_width>50</machine_width><machine_width>60</machine_width></global>", 0.1f, 0.1f, 60, 1,
         nullptr},
        {"global after the trains and machine_name ignored",
         "<train><extruder_name>A</extruder_name><material_diameter>2</material_diameter></train>"
         "<global><machine_name>Other</machine_name><machine_width>70</machine_width></global>",
         2, 0.1f, 70, 1, nullptr},
        {"values before extruder_name are ignored",
         "<train><material_diameter>9</material_diameter><extruder_name>A</extruder_name></train>", 0.1f, 0.1f, 120, 1,
         nullptr},
        {"keywords are case-sensitive", "<global><retraction_combing>All</retraction_combing></global>", 0.1f, 0.1f,
         120, 0, nullptr},
        {"bad numbers read as 0, unknown keys and elements skipped",
         "<global><machine_width>wide</machine_width><unknown>1</unknown></global><other/>", 0.1f, 0.1f, 0, 1, nullptr},
        {"empty element reads as 0", "<global><machine_width/></global>", 0.1f, 0.1f, 0, 1, nullptr},
        {"any root name", "<global><machine_width>80</machine_width></global>", 0.1f, 0.1f, 80, 1, "settings"},
    };
    for (const auto &c : cases) {
        SettingsTestFolder folder;
        Config config = storeWithPrinter(folder);
        ASSERT_TRUE(
            SettingsTestFolder::write(folder.program + "/P.xml", sliceFile(c.body, c.root ? c.root : "sliceconfig")));
        // Odd content is no failure: the load returns true for every row.
        ASSERT_TRUE(config.loadSlicefile(0));
        const PrinterInfo &p = config.printers[0];
        // The name comes from the store, so the machine_name "Other" in one of the files has no
        // effect.
        EXPECT_EQ(p.name, "P") << c.what;
        EXPECT_FLOAT_EQ(p.extruders[0].material_diameter, c.aDiameter) << c.what;
        EXPECT_FLOAT_EQ(p.extruders[1].material_diameter, c.bDiameter) << c.what;
        EXPECT_FLOAT_EQ(p.machine_width, c.width) << c.what;
        EXPECT_EQ(p.retraction_combing, c.combing) << c.what;
        // The train for the unknown extruder Z must not have added a third record.
        EXPECT_EQ(p.extruders.size(), 2u) << c.what;
    }
}

// Text made only of blanks is lost on the way through the file, unlike the empty line inside the
// start code above, which is kept.
TEST(SliceConfigFile, WhiteSpaceOnlyGcodeReadsEmpty)
{
    SettingsTestFolder folder;
    Config config = storeWithPrinter(folder);
    config.printers[0].machine_end_gcode = " \n\t ";
    ASSERT_TRUE(config.saveSlicerfile(0));
    Config reread = storeWithPrinter(folder);
    reread.loadSlicefile(0);
    EXPECT_EQ(reread.printers[0].machine_end_gcode, "");
}

// A cut file, plain text and an empty file. None may change the record or be replaced by a newly
// written file.
TEST(SliceConfigFile, MalformedFileKeepsValuesAndIsNotRewritten)
{
    for (const QByteArray &bytes : {QByteArray("<sliceconfig><global><machine_width>5</machine_wi"),
                                    QByteArray("not xml at all"), QByteArray()}) {
        SettingsTestFolder folder;
        Config config = storeWithPrinter(folder);
        ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/P.xml", bytes));
        // True here does not mean that the content was used, so a caller cannot tell a damaged
        // file from a good one by this result.
        EXPECT_TRUE(config.loadSlicefile(0));
        // The width of 5 stood complete before the cut, yet the default of 120 stays: a file is
        // applied as a whole or not at all.
        EXPECT_FLOAT_EQ(config.printers[0].machine_width, 120);
        EXPECT_EQ(SettingsTestFolder::read(folder.program + "/P.xml"), bytes);
    }
}

TEST(SliceConfigFile, MissingFileIsWrittenFromTheRecord)
{
    SettingsTestFolder folder;
    Config config = storeWithPrinter(folder);
    config.printers[0].machine_depth = 33;
    EXPECT_TRUE(config.loadSlicefile(0));
    const QByteArray written = SettingsTestFolder::read(folder.program + "/P.xml");
    EXPECT_TRUE(written.contains("<machine_depth>33.00</machine_depth>"));
    // One train for each extruder of the record, A and B.
    EXPECT_EQ(written.count("<train>"), 2);
}

TEST(SliceConfigFile, BadPrinterIndexIsRefused)
{
    SettingsTestFolder folder;
    Config config = storeWithPrinter(folder);
    // With one printer, 0 is the only valid index; 1 is the first past the end.
    EXPECT_FALSE(config.saveSlicerfile(1));
    EXPECT_FALSE(config.saveSlicerfile(-1));
    EXPECT_FALSE(config.loadSlicefile(1));
    // The refusal comes before any file work, so not even the program folder exists afterwards.
    EXPECT_FALSE(QFileInfo::exists(folder.program));
}

namespace {
// Makes C++ streams write 0.05 as 0,05 unless they are given a locale of their own.
struct CommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};
} // namespace

// The C library's and Qt's locale German, and the C++ streams' decimal comma.
TEST(SliceConfigFile, NumbersUseThePointWhateverTheLocale)
{
    SettingsTestFolder folder;
    // The results are carried out of the block and checked after it. An ASSERT failing inside
    // would return before the global locale is put back and disturb the tests that follow.
    bool saved = false;
    float rereadHeight = 0;
    {
        const GermanLocale german;
        // The new locale takes ownership of the facet, so it needs no delete. The call returns the
        // locale that was in force, which is restored at the end of the block.
        const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
        Config config = storeWithPrinter(folder);
        saved = config.saveSlicerfile(0);
        Config reread = storeWithPrinter(folder);
        // Moved away from the default of 0.05, so that getting 0.05 back can only come from
        // reading the file.
        reread.printers[0].layer_height = 1;
        reread.loadSlicefile(0);
        rereadHeight = reread.printers[0].layer_height;
        std::locale::global(previous);
    }

    ASSERT_TRUE(saved);
    const QByteArray written = SettingsTestFolder::read(folder.program + "/P.xml");
    EXPECT_TRUE(written.contains("<layer_height>0.05</layer_height>"));
    EXPECT_TRUE(written.contains("<speed_infill>600.00</speed_infill>"));
    EXPECT_FLOAT_EQ(rereadHeight, 0.05f);
}

} // namespace slice_config_file_test
