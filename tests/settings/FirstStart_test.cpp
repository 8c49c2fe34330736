// A first start in an empty program folder writes SysConfig.xml and the
// default printer's slice config file; a second start reads them back.
#include "SettingsTestFolder.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QFileInfo>

namespace first_start_test {

namespace {
// The stored file holds a marker where the home folder belongs. Filling it in at run time lets the
// test compare byte for byte under whichever account runs it.
QByteArray fixture(const QString &name)
{
    QByteArray bytes = SettingsTestFolder::read(testDataPath(name));
    bytes.replace("@HOME@", QDir::homePath().toUtf8());
    return bytes;
}
} // namespace

// The folder must be attached before loadFile, since loading also writes the missing files and has
// to do so inside the test folder.
TEST(FirstStart, WritesTheDefaultFiles)
{
    SettingsTestFolder folder;
    Config config;
    folder.attach(config);
    EXPECT_TRUE(config.loadFile().empty()) << "missing files are not unreadable ones";

    EXPECT_EQ(SettingsTestFolder::read(folder.program + "/SysConfig.xml"), fixture("first_start_SysConfig.xml"));
    EXPECT_EQ(SettingsTestFolder::read(folder.program + "/KV3Dprinter.xml"), fixture("first_start_KV3Dprinter.xml"));
    EXPECT_FALSE(QFileInfo::exists(folder.user)) << "nothing goes to the user folder";

    ASSERT_EQ(config.printers.size(), 1u);
    const PrinterInfo &printer = config.printers[0];
    EXPECT_EQ(printer.name, "KV3Dprinter");
    EXPECT_EQ(printer.machine_extruder_count, 1);
    ASSERT_EQ(printer.extruders.size(), 1u);
    EXPECT_EQ(printer.extruders[0].name, "Extruder_0");
    // In memory the derived values hold; the file keeps the plain defaults.
    EXPECT_FLOAT_EQ(printer.extruders[0].line_width, 0.1f);
    // Asserted, not just expected, because the next lines index the third material.
    ASSERT_EQ(config.materials.size(), 3u);
    EXPECT_EQ(config.materials[2].name, "PC");
    EXPECT_FLOAT_EQ(config.materials[2].printtemp, 270);
}

TEST(FirstStart, SecondStartReadsTheSameSettingsAndRewritesNothing)
{
    SettingsTestFolder folder;
    Config first;
    folder.attach(first);
    first.loadFile();
    // Both files are read before the second start, so that they show what the first one wrote.
    const QByteArray sys = SettingsTestFolder::read(folder.program + "/SysConfig.xml");
    const QByteArray slice = SettingsTestFolder::read(folder.program + "/KV3Dprinter.xml");
    const QDateTime sysTime = QFileInfo(folder.program + "/SysConfig.xml").lastModified();

    Config second;
    folder.attach(second);
    EXPECT_TRUE(second.loadFile().empty());
    EXPECT_EQ(SettingsTestFolder::read(folder.program + "/SysConfig.xml"), sys);
    EXPECT_EQ(SettingsTestFolder::read(folder.program + "/KV3Dprinter.xml"), slice);
    // Rewriting a file with the same content would leave the bytes equal but could move its
    // modification time, so the time is compared as well.
    EXPECT_EQ(QFileInfo(folder.program + "/SysConfig.xml").lastModified(), sysTime);

    ASSERT_EQ(second.printers.size(), 1u);
    // The file holds plain defaults, so equal counts show that the second start ran the same
    // derivation after reading.
    EXPECT_EQ(second.printers[0].extruders[0].wall_line_count, first.printers[0].extruders[0].wall_line_count);
    EXPECT_EQ(second.materials.size(), 3u);
    EXPECT_EQ(second.open_dir, first.open_dir);

    // Saving everything after the derivation writes the derived values.
    ASSERT_TRUE(second.saveAllfile());
    const QByteArray saved = SettingsTestFolder::read(folder.program + "/KV3Dprinter.xml");
    EXPECT_TRUE(saved.contains("<line_width>0.10</line_width>"));
    // The value in memory is 0.005, but the file keeps two decimals and so stores 0.00. The exact
    // value comes from the derivation and not from the file.
    EXPECT_TRUE(saved.contains("<skin_overlap_mm>0.00</skin_overlap_mm>"));
    EXPECT_TRUE(saved.contains("<brim_line_count>80</brim_line_count>"));
}

} // namespace first_start_test
