// Where settings files go: printer names that cannot be file names, the
// per-user folder when the program folder cannot be written, and saves that
// never damage an existing file.
#include "SettingsTestFolder.h"

#include "standard/Utility.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace settings_folders_test {

namespace {
// The store is attached to the test's folders, but nothing is saved: the printer is in memory
// only, at index 0, which the callers pass to saveSlicerfile.
Config storeWithPrinterNamed(const SettingsTestFolder &folder, const std::string &name)
{
    Config config;
    folder.attach(config);
    PrinterInfo printer;
    printer.name = name;
    printer.extruders.resize(1);
    config.printers.push_back(printer);
    return config;
}

// Makes the program folder impossible to create: its parent is a file.
void blockProgramFolder(const SettingsTestFolder &folder)
{
    // absolutePath() is the parent of the program folder. With a file of that name in the way, no
    // folder can be created below it. ASSERT_TRUE needs a void function, and on failure it leaves
    // this helper, not the calling test.
    ASSERT_TRUE(SettingsTestFolder::write(QFileInfo(folder.program).absolutePath(), "not a folder"));
}

// Lists files at any depth. Folders are entered but not listed, so a tree of empty folders gives
// an empty list.
QStringList filesUnder(const QString &root)
{
    QStringList found;
    QDir dir(root);
    // Hidden entries are included so that temporary files with a leading dot are seen too. Without
    // NoDotAndDotDot the recursion would enter "." again and again.
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir())
            found << filesUnder(info.filePath());
        else
            found << info.filePath();
    }
    return found;
}
} // namespace

TEST(SettingsFolders, PrinterNamesThatCannotBeFileNames)
{
    // The length 5 keeps the zero byte inside the name; without it the string would end at "nul".
    // Bytes above 0x7f, as in the UTF-8 letter, are accepted, while 0x7f itself is a control
    // character. "sysconfig" passes because the reserved name is compared with case.
    const struct
    {
        std::string name;
        bool accepted;
    } cases[] = {{"KV3Dprinter", true},
                 {"my printer", true},
                 {"printer.v2", true},
                 {"...", true},
                 {"Drucker \xc3\xa4", true},
                 {"../outside", false},
                 {"a/b", false},
                 {"a\\b", false},
                 {".", false},
                 {"..", false},
                 {"tab\there", false},
                 {std::string("nul\0x", 5), false},
                 {"line\nbreak", false},
                 {"del\x7f", false},
                 {"SysConfig", false},
                 {"sysconfig", true}};
    for (const auto &c : cases) {
        // A new folder for each name, so a file left by one case cannot affect the next.
        SettingsTestFolder folder;
        Config config = storeWithPrinterNamed(folder, c.name);
        // An empty file name is the sign of refusal, and saving must agree with it for the same
        // name.
        EXPECT_EQ(!SettingsFolders::sliceFileName(c.name).isEmpty(), c.accepted) << c.name;
        EXPECT_EQ(config.saveSlicerfile(0), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_FALSE(config.loadSlicefile(0)) << c.name;
            // A refused name gives false, unlike a valid name whose file is already gone, which
            // counts as removed.
            EXPECT_FALSE(config.removeSlicerfile(c.name)) << c.name;
        }
        // Nothing is ever written outside the two settings folders.
        for (const QString &path : filesUnder(folder.root.path()))
            EXPECT_TRUE(path.startsWith(folder.program + "/")) << path.toStdString();
    }
}

TEST(SettingsFolders, PathsNeverLeaveTheFolder)
{
    SettingsTestFolder folder;
    const QString inside = folder.program;
    EXPECT_EQ(SettingsFolders::pathInside(inside, "x.xml"), inside + "/x.xml");
    // An empty result means there is no such path. Callers must check for it before joining or
    // opening anything.
    EXPECT_TRUE(SettingsFolders::pathInside(inside, "../x.xml").isEmpty());
    EXPECT_TRUE(SettingsFolders::pathInside(inside, "..").isEmpty());
    EXPECT_TRUE(SettingsFolders::pathInside(inside, "").isEmpty());

    // A file in the folder that is a link to somewhere else is not used.
    ASSERT_TRUE(QDir().mkpath(inside));
    const QString outside = folder.root.path() + "/secret.xml";
    ASSERT_TRUE(SettingsTestFolder::write(outside, "secret"));
    ASSERT_TRUE(QFile::link(outside, inside + "/P.xml"));
    Config config = storeWithPrinterNamed(folder, "P");
    // The link is passed over and the user folder has no P.xml yet, so there is nothing to read.
    EXPECT_EQ(config.settingsFolders().readPath("P.xml"), QString());
    EXPECT_TRUE(config.saveSlicerfile(0)); // into the user folder instead
    EXPECT_TRUE(QFileInfo::exists(folder.user + "/P.xml"));
    EXPECT_FALSE(config.removeSlicerfile("P")); // the link stays and is reported
    // Neither the save nor the removal followed the link: the file it points to still has its
    // text.
    EXPECT_EQ(SettingsTestFolder::read(outside), "secret");
    EXPECT_TRUE(QFileInfo(inside + "/P.xml").isSymLink());
}

TEST(SettingsFolders, RemovingAPrintersFile)
{
    SettingsTestFolder folder;
    Config config = storeWithPrinterNamed(folder, "Old");
    ASSERT_TRUE(config.saveSlicerfile(0));
    ASSERT_TRUE(QFileInfo::exists(folder.program + "/Old.xml"));
    // The user folder is read first, so a copy left there would bring the old settings back.
    // Removal therefore has to cover both folders.
    ASSERT_TRUE(SettingsTestFolder::write(folder.user + "/Old.xml", "stale"));
    EXPECT_TRUE(config.removeSlicerfile("Old"));
    EXPECT_FALSE(QFileInfo::exists(folder.program + "/Old.xml"));
    EXPECT_FALSE(QFileInfo::exists(folder.user + "/Old.xml"));
    EXPECT_TRUE(config.removeSlicerfile("Old")); // nothing left to remove
}

TEST(SettingsFolders, UnwritableProgramFolderFallsBackToTheUserFolder)
{
    SettingsTestFolder folder;
    blockProgramFolder(folder);

    Config first;
    folder.attach(first);
    // Loading with no files present creates the defaults and saves them at once, including a
    // printer named KV3Dprinter. This is also why printers[0] can be used below.
    first.loadFile();
    EXPECT_TRUE(QFileInfo::exists(folder.user + "/SysConfig.xml"));
    EXPECT_TRUE(QFileInfo::exists(folder.user + "/KV3Dprinter.xml"));

    // The next start reads the user folder and gets what was saved there.
    first.lang = 0;
    first.printers[0].extruders[0].laser_power = 55;
    ASSERT_TRUE(first.saveAllfile());
    Config second;
    folder.attach(second);
    second.loadFile();
    EXPECT_EQ(second.lang, 0);
    EXPECT_FLOAT_EQ(second.printers[0].extruders[0].laser_power, 55);
}

TEST(SettingsFolders, UserFolderIsReadFirst)
{
    SettingsTestFolder folder;
    // The two files differ in language, so the value loaded below tells which of them was read.
    ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/SysConfig.xml", "<config><lang>eng</lang></config>"));
    ASSERT_TRUE(SettingsTestFolder::write(folder.user + "/SysConfig.xml", "<config><lang>chn</lang></config>"));
    Config config;
    folder.attach(config);
    EXPECT_EQ(config.sysFilePath(), folder.user + "/SysConfig.xml");
    config.loadFile();
    EXPECT_EQ(config.lang, 0);
    // Saves go where the file is read from.
    config.pcode = "here";
    // Had the save gone to the program folder, the next start would still read the older user file
    // and the change would seem lost.
    ASSERT_TRUE(config.saveSysfile());
    EXPECT_TRUE(SettingsTestFolder::read(folder.user + "/SysConfig.xml").contains("<pcode>here</pcode>"));
    EXPECT_FALSE(SettingsTestFolder::read(folder.program + "/SysConfig.xml").contains("here"));
}

TEST(SettingsFolders, NoWritablePlaceReportsFailure)
{
    SettingsTestFolder folder;
    blockProgramFolder(folder);
    // The user folder's own path is now a file, so the fallback fails as well and each save has to
    // return false.
    ASSERT_TRUE(SettingsTestFolder::write(folder.user, "also a file"));
    Config config = storeWithPrinterNamed(folder, "P");
    EXPECT_FALSE(config.saveSysfile());
    EXPECT_FALSE(config.saveSlicerfile(0));
    EXPECT_FALSE(config.saveAllfile());
}

TEST(SettingsFolders, FailedSaveLeavesTheTargetAndNoTemporaryFile)
{
    // The target is a folder: the rename over it fails and nothing is lost.
    SettingsTestFolder folder;
    // The subfolder makes the target a folder with content, which lets the test see afterwards
    // that nothing in it was removed.
    ASSERT_TRUE(QDir().mkpath(folder.program + "/SysConfig.xml/keep"));
    // Blocks the user folder too; otherwise the save would fall back to it and succeed.
    ASSERT_TRUE(SettingsTestFolder::write(folder.user, "a file"));
    Config config;
    folder.attach(config);
    EXPECT_FALSE(config.saveSysfile());
    EXPECT_TRUE(QFileInfo(folder.program + "/SysConfig.xml/keep").isDir());
    // The list has files but not folders, so "keep" does not count, while a temporary file left by
    // the failed save would, even a hidden one.
    EXPECT_EQ(filesUnder(folder.program), QStringList());
}

TEST(SettingsFolders, DefaultFolders)
{
    const SettingsFolders folders;
    // Mirrors the expected choice: the application path if one is known, otherwise the folder of
    // the running program.
    const QString program = Utility::GetApplicationPath().isEmpty() ? QCoreApplication::applicationDirPath()
                                                                    : Utility::GetApplicationPath();
    EXPECT_EQ(folders.programFolder(), program + "/config");
    EXPECT_EQ(folders.userFolder(), QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    // An empty program path would give "/config" at the root of the file system, which this rules
    // out.
    EXPECT_FALSE(folders.programFolder().startsWith("/config"));

    // Without a program folder everything goes to the user folder.
    SettingsTestFolder folder;
    const SettingsFolders userOnly(QString(), folder.user);
    // The test has written no such file: without a program folder the user path is returned
    // anyway.
    EXPECT_EQ(userOnly.readPath("SysConfig.xml"), folder.user + "/SysConfig.xml");
    // An empty program folder is left out of the order altogether, so no save tries an empty path
    // first.
    EXPECT_EQ(userOnly.writeOrder("SysConfig.xml"), QStringList{folder.user});
}

} // namespace settings_folders_test
