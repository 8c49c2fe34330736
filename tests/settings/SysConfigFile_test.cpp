// SysConfig.xml: reading, merging records by name, completing and clamping,
// and writing back.
#include "SettingsTestFolder.h"

namespace sys_config_file_test {

namespace {
QString sysPath(const SettingsTestFolder &folder) { return folder.program + "/SysConfig.xml"; }

// Reads a SysConfig.xml made of body into a fresh store.
void readSys(const SettingsTestFolder &folder, Config &config, const QByteArray &body,
             const QByteArray &root = "config")
{
    folder.attach(config);
    // The root element's name is a parameter because the loader accepts other names than config;
    // the materials test passes "settings".
    ASSERT_TRUE(SettingsTestFolder::write(sysPath(folder),
                                          "<?xml version=\"1.0\"?>\n<" + root + ">" + body + "</" + root + ">\n"));
    // A failed ASSERT returns from this helper only, so the calling test would go on with an
    // unloaded store.
    ASSERT_TRUE(config.loadSysfile(sysPath(folder)));
}

// Flattens the printers into one comparable string each, in list order. Printer A with extruders x
// and y becomes "A:x,y,", and a printer without extruders is just "B:".
std::vector<std::string> printerNames(const Config &config)
{
    std::vector<std::string> names;
    for (const PrinterInfo &printer : config.printers) {
        std::string entry = printer.name + ":";
        for (const ExtruderInfo &extruder : printer.extruders)
            entry += extruder.name + ",";
        names.push_back(entry);
    }
    return names;
}
} // namespace

TEST(SysConfigFile, PrinterMergeAndCompletion)
{
    using Names = std::vector<std::string>;
    // In these cases a select_item that is out of range or not a number becomes 0. Only the
    // selected printer is given the default Extruder_0 when it has no extruder: B stays "B:" while
    // A is selected, but becomes "B:Extruder_0," with select_item 1.
    const struct
    {
        const char *what;
        QByteArray printers;
        int selected;
        Names names;
    } cases[] = {
        {"select_item beyond the list",
         "<select_item>5</select_item><item><name>A</name><extruder>e</extruder></item><item><name>B</name></item>",
         0,
         {"A:e,", "B:"}},
        {"negative select_item",
         "<select_item>-1</select_item><item><name>A</name><extruder>e</extruder></item>",
         0,
         {"A:e,"}},
        {"select_item not a number",
         "<select_item>abc</select_item><item><name>A</name><extruder>e</extruder></item>",
         0,
         {"A:e,"}},
        {"select_item in range",
         "<select_item>1</select_item><item><name>A</name></item><item><name>B</name></item>",
         1,
         {"A:", "B:Extruder_0,"}},
        {"same printer twice: the second replaces the first in its place",
         "<item><name>A</name><extruder>x</extruder><extruder>y</extruder></item><item><name>B</name></item>"
         "<item><name>A</name><extruder>z</extruder></item>",
         0,
         {"A:z,", "B:"}},
        {"same extruder twice", "<item><name>A</name><extruder>x</extruder><extruder>x</extruder></item>", 0, {"A:x,"}},
        {"printer without name", "<item><extruder>x</extruder></item>", 0, {"my printer:x,"}},
        {"no printers", "", 0, {"KV3Dprinter:Extruder_0,"}},
    };
    for (const auto &c : cases) {
        // A new folder and store for each case, so nothing merged in one case is still there in
        // the next.
        SettingsTestFolder folder;
        Config config;
        readSys(folder, config, "<printers>" + c.printers + "</printers>");
        EXPECT_EQ(config.select_item, c.selected) << c.what;
        EXPECT_EQ(printerNames(config), c.names) << c.what;
    }
}

TEST(SysConfigFile, PrintersOfRepeatedElementsAreGathered)
{
    SettingsTestFolder folder;
    Config config;
    // The index 1 stands in an element that holds a single printer. It is valid only because it is
    // checked against the gathered list of A and B, where it means B.
    readSys(folder, config,
            "<printers><item><name>A</name><extruder>a</extruder></item></printers>"
            "<printers><select_item>1</select_item><item><name>B</name><extruder>b</extruder></item></printers>");
    EXPECT_EQ(printerNames(config), (std::vector<std::string>{"A:a,", "B:b,"}));
    EXPECT_EQ(config.select_item, 1);
}

TEST(SysConfigFile, MaterialsAndSupportValues)
{
    SettingsTestFolder folder;
    Config config;
    readSys(folder, config,
            "<materials>"
            "<item><name>M</name><diameter>2.85</diameter><density>1.24</density><price>20</price>"
            "<color>00ff00</color><printtemp>215</printtemp></item>"
            "<item><color></color></item>"
            "<item><name>M</name><color>1G2</color></item>"
            "</materials>"
            "<support><overhang_angle>60</overhang_angle><pillar_diameter>abc</pillar_diameter>"
            "<display_overhang>1</display_overhang><touch_buildplate>TRUE</touch_buildplate>"
            "<density>50</density></support>"
            "<lang>fr</lang><open_dir>/tmp</open_dir><save_dir></save_dir><pcode>p &amp; q</pcode>"
            "<unknown>x</unknown>",
            "settings");
    // Three items leave two records: the nameless one gets a name of its own, and the second "M"
    // takes the place of the first.
    ASSERT_EQ(config.materials.size(), 2u);
    // The later "M" replaced the first whole, in its place.
    EXPECT_EQ(config.materials[0].name, "M");
    // The first "M" had 2.85. The replacing record gives no diameter, so the default appears
    // rather than the earlier value; records are not merged field by field.
    EXPECT_FLOAT_EQ(config.materials[0].diameter, 1.75f);
    EXPECT_EQ(config.getMaterialColor(0), Vector3D<int>(0, 1, 2)); // 0x102: G counts as 0
    EXPECT_EQ(config.materials[1].name, "new filament");
    // An empty colour element gives the default colour, unlike the malformed "1G2" above, which is
    // still read digit by digit.
    EXPECT_EQ(config.getMaterialColor(1), Vector3D<int>(255, 128, 0));

    EXPECT_FLOAT_EQ(config.overhang_angle, 60);
    // Text that is not a number reads as 0 and does not keep a default.
    EXPECT_FLOAT_EQ(config.pillar_diameter, 0);
    // A flag is true for the word in capitals, as the next line shows, but "1" does not count as
    // true.
    EXPECT_FALSE(config.display_overhang);
    EXPECT_TRUE(config.touch_buildplate);
    EXPECT_FLOAT_EQ(config.get_density(), 50);
    // The file says "fr", which ends up as 1, the same value a store has when its file could not
    // be read.
    EXPECT_EQ(config.lang, 1);
    // Directories are given a closing slash, so an empty save_dir becomes "/", the root folder,
    // and not an empty string.
    EXPECT_EQ(config.open_dir, "/tmp/");
    EXPECT_EQ(config.save_dir, "/");
    EXPECT_EQ(config.pcode, "p & q");
}

TEST(SysConfigFile, ColourAndNumbersRoundTrip)
{
    SettingsTestFolder folder;
    Config config;
    // The price 1.005 has no exact binary form and the colour is in lower case, so both may change
    // in the first save. The test asks that they change no further in the second.
    readSys(folder, config,
            "<lang>chn</lang><materials><item><name>M</name><color>00ff00</color><price>1.005</price></item>"
            "</materials><printers><select_item>1</select_item><item><name>A</name></item>"
            "<item><name>B</name><extruder>e1</extruder><extruder>e2</extruder></item></printers>");
    EXPECT_EQ(config.lang, 0);
    EXPECT_EQ(config.getMaterialColor(0), Vector3D<int>(0, 255, 0));
    ASSERT_TRUE(config.saveSysfile());
    const QByteArray written = SettingsTestFolder::read(sysPath(folder));
    // Colours are written in capitals whatever the case in the file that was read.
    EXPECT_TRUE(written.contains("<color>00FF00</color>"));
    EXPECT_TRUE(written.contains("<lang>chn</lang>"));
    EXPECT_TRUE(written.contains("<select_item>1</select_item>"));

    // A second store reads what the first one wrote, so the values below come from the file and
    // not from memory.
    Config reread;
    folder.attach(reread);
    reread.loadSysfile(sysPath(folder));
    EXPECT_EQ(printerNames(reread), printerNames(config));
    EXPECT_EQ(reread.select_item, 1);
    EXPECT_EQ(reread.lang, 0);
    EXPECT_EQ(reread.materials.size(), 1u);
    EXPECT_EQ(reread.getMaterialColor(0), Vector3D<int>(0, 255, 0));
    ASSERT_TRUE(reread.saveSysfile());
    // Saving what was just read must give the same bytes; otherwise each load and save would alter
    // the file a little more.
    EXPECT_EQ(SettingsTestFolder::read(sysPath(folder)), written);
}

TEST(SysConfigFile, LanguageWithoutKeywordWritesAnEmptyElement)
{
    SettingsTestFolder folder;
    Config config;
    folder.attach(config);
    // 7 has no keyword to write. The element is still written, but empty, and saving succeeds.
    config.lang = 7;
    ASSERT_TRUE(config.saveSysfile());
    EXPECT_TRUE(SettingsTestFolder::read(sysPath(folder)).contains("\t<lang />\n"));
}

TEST(SysConfigFile, UnreadableFileLeavesDefaultsAndIsNotRewritten)
{
    SettingsTestFolder folder;
    Config config;
    folder.attach(config);
    // The elements are never closed, so parsing fails after lang has already gone by.
    const QByteArray broken = "<config><lang>chn</lang><printers>";
    ASSERT_TRUE(SettingsTestFolder::write(sysPath(folder), broken));
    // The load reports success even for a file that cannot be parsed; callers can't use the result
    // to detect a broken one.
    ASSERT_TRUE(config.loadSysfile(sysPath(folder)));
    // "chn" would give 0. The value 1 shows that nothing read before the error is kept.
    EXPECT_EQ(config.lang, 1);
    EXPECT_EQ(printerNames(config), (std::vector<std::string>{"KV3Dprinter:Extruder_0,"}));
    EXPECT_EQ(config.materials.size(), 3u);
    // The broken text must survive the load, so that a user can still repair it by hand.
    EXPECT_EQ(SettingsTestFolder::read(sysPath(folder)), broken);
}

TEST(SysConfigFile, EmptyMaterialsGetTheThreeDefaults)
{
    SettingsTestFolder folder;
    Config config;
    // An element that is present but empty is completed just as the unreadable file above is, with
    // three materials.
    readSys(folder, config, "<materials/>");
    ASSERT_EQ(config.materials.size(), 3u);
    const char *names[] = {"PLA", "ABS", "PC"};
    const float temperatures[] = {200, 230, 270};
    // The three differ in name and print temperature only; diameter and colour are the common
    // defaults.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(config.materials[i].name, names[i]);
        EXPECT_FLOAT_EQ(config.materials[i].printtemp, temperatures[i]);
        EXPECT_FLOAT_EQ(config.materials[i].diameter, 1.75f);
        EXPECT_EQ(config.getMaterialColor(i), Vector3D<int>(255, 128, 0));
    }
}

} // namespace sys_config_file_test
