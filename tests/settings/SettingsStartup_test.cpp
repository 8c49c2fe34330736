// Start-up load: SysConfig.xml, then each printer's slice config file, then
// the derived extruder settings.
#include "SettingsTestFolder.h"

#include <QFileInfo>

namespace settings_startup_test {

// Runs one start-up load over a program folder in which printer A has a slice file and printer B
// has none, then checks the records in memory and both folders' files. A mixes given and left-out
// values, so the expected numbers show which come from a file and which are derived after reading.
TEST(SettingsStartup, LoadsEveryPrinterAndDerivesItsExtruders)
{
    SettingsTestFolder folder;
    ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/SysConfig.xml",
                                          "<config><printers><select_item>0</select_item>"
                                          "<item><name>A</name><extruder>e1</extruder><extruder>e2</extruder></item>"
                                          "<item><name>B</name></item></printers></config>"));
    // The file claims five extruders and describes only e2, while SysConfig.xml lists e1 and e2.
    ASSERT_TRUE(SettingsTestFolder::write(
        folder.program + "/A.xml",
        "<sliceconfig><global><machine_extruder_count>5</machine_extruder_count>"
        "<layer_height>0.1</layer_height></global>"
        "<train><extruder_name>e2</extruder_name><machine_nozzle_size>0.2</machine_nozzle_size>"
        "<infill_sparse_density>20</infill_sparse_density></train></sliceconfig>"));

    Config config;
    folder.attach(config);
    config.loadFile();

    ASSERT_EQ(config.printers.size(), 2u);
    const PrinterInfo &a = config.printers[0];
    // The count follows the extruder list in SysConfig.xml, so the 5 in A.xml is overruled by 2.
    EXPECT_EQ(a.machine_extruder_count, 2);
    EXPECT_FLOAT_EQ(a.extruders[0].line_width, 0.1f);
    // The line width follows this extruder's own nozzle size of 0.2; e1 has no train and ends at
    // 0.1.
    EXPECT_FLOAT_EQ(a.extruders[1].line_width, 0.2f);
    EXPECT_EQ(a.extruders[1].infill_pattern, INFILL_GRID);
    EXPECT_EQ(a.extruders[1].top_layers, 8); // 0.8 / layer height 0.1
    EXPECT_FLOAT_EQ(a.extruders[1].infill_sparse_thickness, 0.1f);

    // The printer without extruders stays without; its file is written.
    const PrinterInfo &b = config.printers[1];
    EXPECT_EQ(b.machine_extruder_count, 0);
    EXPECT_TRUE(b.extruders.empty());
    const QByteArray bFile = SettingsTestFolder::read(folder.program + "/B.xml");
    EXPECT_TRUE(bFile.contains("<machine_name>B</machine_name>"));
    EXPECT_FALSE(bFile.contains("<train>"));

    // A's file existed and is left as it was; SysConfig.xml too.
    EXPECT_FALSE(SettingsTestFolder::read(folder.program + "/A.xml").contains("machine_width"));
    // Three materials are in memory although the file names none, so finding the word here would
    // mean the load had rewritten it.
    EXPECT_FALSE(SettingsTestFolder::read(folder.program + "/SysConfig.xml").contains("materials"));
    EXPECT_EQ(config.materials.size(), 3u);
}

} // namespace settings_startup_test
