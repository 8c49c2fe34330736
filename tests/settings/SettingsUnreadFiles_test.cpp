// Settings files that exist but cannot be used: too large, a value too long,
// damaged, or not a file at all. The start-up load keeps the defaults for
// them, leaves them untouched and returns their names with the reason.
#include "settings/SettingsXmlFile.h"

#include "SettingsTestFolder.h"

#include <QDateTime>
#include <QFileInfo>

#include <functional>

namespace settings_unread_files_test {

namespace {

using SettingsXmlFile::kMaxFileBytes;
using SettingsXmlFile::kMaxValueBytes;

// Left without its closing config tag so that each case can append an element of its own. Its
// first 60 bytes end inside the printer name, after "Mi", which makes left(60) a truncated file
// with several elements still open.
const QByteArray kPrinterMine = "<config><printers><select_item>0</select_item>"
                                "<item><name>Mine</name><extruder>e</extruder></item></printers>";

// A SysConfig.xml naming printer "Mine" whose pcode holds `bytes` letters.
QByteArray sysWithPcode(std::size_t bytes)
{
    // The filler is plain ASCII, one byte per character, so the byte limit and the length of the
    // resulting QString can be compared directly.
    return kPrinterMine + "<pcode>" + QByteArray(static_cast<int>(bytes), 'p') + "</pcode></config>";
}

// Writes head and makes the file `size` bytes long (the rest reads as NUL
// bytes and takes no room on disk).
bool writeSized(const QString &path, const QByteArray &head, qint64 size)
{
    // The head has to be written first, because opening with WriteOnly cuts an existing file to
    // nothing; resizing before it would lose the size.
    if (!SettingsTestFolder::write(path, head))
        return false;
    // The QFile inside write() is already closed here, so the head is on disk before the file is
    // extended by name.
    QFile file(path);
    return file.resize(size);
}

// The first bytes and the size: enough to see a large file unchanged.
struct Fingerprint
{
    // At most the first 1 MiB (1 << 20 bytes), so the 1 GiB case is not read into memory.
    QByteArray head;
    qint64 size = -1;
    bool operator==(const Fingerprint &o) const { return head == o.head && size == o.size; }
};

// A path that cannot be opened gives an empty head and size -1. Two such results compare equal, so
// the folder case passes through the same check as the files; there the modification time is the
// stronger evidence.
Fingerprint fingerprintOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {file.read(1 << 20), file.size()};
}

// An ASSERT in this helper leaves only the helper and not the calling test, which goes on with its
// own checks. The empty pcode shows that nothing of the refused file was taken over.
void expectDefaultPrinter(const Config &config)
{
    ASSERT_EQ(config.printers.size(), 1u);
    EXPECT_EQ(config.printers[0].name, "KV3Dprinter");
    EXPECT_TRUE(config.pcode.isEmpty());
}

} // namespace

// Each case builds one unusable SysConfig.xml, loads it and checks three things: the defaults are
// in place, the file is reported once with the right reason, and neither its content nor its time
// has changed.
TEST(SettingsUnreadFiles, RefusedSysConfigGivesDefaultsIsNamedAndKeptAsItIs)
{
    const QByteArray lengthRefusal = "longer than 65536 bytes";
    const struct Case
    {
        const char *name;
        // Creates the case's file at the given path and returns whether that worked, so a failed
        // preparation is not mistaken for a refusal.
        std::function<bool(const QString &)> make;
        // Only a part of the expected reason; the full text may say more around it.
        QByteArray reason;
    } cases[] = {
        {"file of 1 GiB", [](const QString &p) { return writeSized(p, kPrinterMine + "<pcode>", 1LL << 30); },
         "larger than 4 MiB"},
        {"one byte over the file limit",
         [](const QString &p) { return writeSized(p, sysWithPcode(10), kMaxFileBytes + 1); }, "larger than 4 MiB"},
        {"pcode one byte over the value limit",
         [](const QString &p) { return SettingsTestFolder::write(p, sysWithPcode(kMaxValueBytes + 1)); },
         lengthRefusal + ""},
        {"unknown element with a long text",
         [](const QString &p) {
             // The length limit also holds for elements the settings do not use, and the reason
             // names the element.
             return SettingsTestFolder::write(p, kPrinterMine + "<junk>" + QByteArray(kMaxValueBytes + 1, 'j') +
                                                     "</junk></config>");
         },
         "\"junk\" is " + lengthRefusal},
        {"long attribute",
         [](const QString &p) {
             // The attribute is what is too long here, yet the reason is expected to name the
             // element that carries it.
             return SettingsTestFolder::write(p, kPrinterMine + "<lang a=\"" + QByteArray(kMaxValueBytes + 1, 'a') +
                                                     "\">eng</lang></config>");
         },
         "\"lang\" is " + lengthRefusal},
        {"truncated", [](const QString &p) { return SettingsTestFolder::write(p, kPrinterMine.left(60)); },
         "not a valid"},
        {"random bytes",
         [](const QString &p) { return SettingsTestFolder::write(p, QByteArray("\x8f\x01<\xff\xfe>&;\x00zz", 11)); },
         "not a valid"},
        {"a folder", [](const QString &p) { return QDir().mkpath(p); }, "not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no file written by an earlier case can be read by the
        // next.
        SettingsTestFolder folder;
        const QString path = folder.program + "/SysConfig.xml";
        ASSERT_TRUE(c.make(path));
        const Fingerprint before = fingerprintOf(path);
        // Taken before the load, since rewriting the same bytes would leave the fingerprint equal
        // and only the time would give it away.
        const QDateTime modified = QFileInfo(path).lastModified();

        Config config;
        folder.attach(config);
        const std::vector<SettingsFileProblem> unread = config.loadFile();

        expectDefaultPrinter(config);
        // Just the refused file is listed. The default printer has no slice file in this folder
        // either, but a missing file does not count as unread.
        ASSERT_EQ(unread.size(), 1u);
        EXPECT_EQ(unread[0].path, path);
        EXPECT_TRUE(unread[0].reason.contains(QString::fromUtf8(c.reason))) << unread[0].reason.toStdString();
        EXPECT_TRUE(unread[0].message().contains(path)) << unread[0].message().toStdString();
        // The list returned by loadFile() can also be asked for later from the same Config.
        EXPECT_EQ(config.unreadFiles().size(), 1u);
        EXPECT_TRUE(fingerprintOf(path) == before) << "the refused file must stay as it was";
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        // The defaults must not be written to the per-user folder either, where they would stand
        // beside the refused file.
        EXPECT_FALSE(QFileInfo::exists(folder.user + "/SysConfig.xml"));
    }
}

// The accepting side of the limit: a pcode of exactly kMaxValueBytes is read in full, while the
// case above with one byte more has the whole file refused.
TEST(SettingsUnreadFiles, ValuesUpToTheLimitAreRead)
{
    SettingsTestFolder folder;
    ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/SysConfig.xml", sysWithPcode(kMaxValueBytes)));
    Config config;
    folder.attach(config);
    // Empty although Mine.xml does not exist, because a missing printer file is not a problem to
    // report.
    EXPECT_TRUE(config.loadFile().empty());
    ASSERT_EQ(config.printers.size(), 1u);
    EXPECT_EQ(config.printers[0].name, "Mine");
    EXPECT_EQ(config.pcode.size(), static_cast<int>(kMaxValueBytes));
}

// Damaged printer files: each is named, its printer keeps the defaults, the
// other printers are read and nothing is rewritten.
TEST(SettingsUnreadFiles, DamagedPrinterFilesAreNamedAndKept)
{
    SettingsTestFolder folder;
    ASSERT_TRUE(SettingsTestFolder::write(
        folder.program + "/SysConfig.xml",
        "<config><printers><select_item>0</select_item>"
        "<item><name>A</name><extruder>e</extruder></item><item><name>B</name><extruder>e</extruder></item>"
        "<item><name>C</name><extruder>e</extruder></item><item><name>D</name><extruder>e</extruder></item>"
        "</printers></config>"));
    const QByteArray good = "<sliceconfig><global><machine_width>77</machine_width></global></sliceconfig>";
    // Entry i becomes the file of names[i]. The first three are unusable, each in another way, and
    // only D's is good. A holds a width of 55 before the cut and C a width of 66 after the
    // over-long value, so a partly applied file would show up in machine_width.
    const QByteArray files[] = {
        "<sliceconfig><global><machine_width>55</machine_width>", // truncated
        QByteArray("\x13\x37 random \xc3\x28 bytes"),
        "<sliceconfig><global><machine_start_gcode>" + QByteArray(kMaxValueBytes + 1, 'G') +
            "</machine_start_gcode><machine_width>66</machine_width></global></sliceconfig>",
        good,
    };
    const char *names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/" + names[i] + ".xml", files[i]));

    Config config;
    folder.attach(config);
    const std::vector<SettingsFileProblem> unread = config.loadFile();

    // The problems come in the order of the printers, which the index i below relies on.
    ASSERT_EQ(unread.size(), 3u);
    // An untouched record supplies the expected values, so the test does not repeat the defaults
    // as numbers.
    const PrinterInfo fresh;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(unread[static_cast<std::size_t>(i)].path, folder.program + "/" + names[i] + ".xml");
        EXPECT_FALSE(unread[static_cast<std::size_t>(i)].reason.isEmpty());
        // For A this proves that values read before the damage are dropped as well: its 55 was
        // complete, yet the default stays.
        EXPECT_FLOAT_EQ(config.printers[static_cast<std::size_t>(i)].machine_width, fresh.machine_width);
        EXPECT_EQ(config.printers[static_cast<std::size_t>(i)].machine_start_gcode, fresh.machine_start_gcode);
    }
    // D comes after three refused files and is still read, so one bad file does not end the loop
    // over the printers.
    EXPECT_FLOAT_EQ(config.printers[3].machine_width, 77.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SettingsTestFolder::read(folder.program + "/" + names[i] + ".xml"), files[i]) << names[i];
    // Not even the per-user folder is created by a load that has only problems to report.
    EXPECT_FALSE(QFileInfo::exists(folder.user));

    // A later start-up begins with a fresh list.
    ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/A.xml", good));
    ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/B.xml", good));
    ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/C.xml", good));
    // A second Config stands for the next program start; the three damaged files have been
    // replaced by good ones by now.
    Config again;
    folder.attach(again);
    EXPECT_TRUE(again.loadFile().empty());
    EXPECT_TRUE(again.unreadFiles().empty());
}

// Joined to the program folder, this name would lead to a file in its parent folder. The load
// reports the printer's file as unread instead.
TEST(SettingsUnreadFiles, PrinterNameThatCannotBeAFileNameIsListed)
{
    SettingsTestFolder folder;
    ASSERT_TRUE(SettingsTestFolder::write(folder.program + "/SysConfig.xml",
                                          "<config><printers><select_item>0</select_item>"
                                          "<item><name>../up</name><extruder>e</extruder></item>"
                                          "</printers></config>"));
    Config config;
    folder.attach(config);
    const std::vector<SettingsFileProblem> unread = config.loadFile();
    ASSERT_EQ(unread.size(), 1u);
    // The path is the bare file name here, without the folder that the other problems carry.
    EXPECT_EQ(unread[0].path, "../up.xml");
    EXPECT_TRUE(unread[0].message().contains("../up.xml"));
}

// A save after such a start-up writes the current settings, but the file the
// user had is moved aside first, once, and never overwritten.
TEST(SettingsUnreadFiles, SavingKeepsTheUnreadFilesBesideTheNewOnes)
{
    SettingsTestFolder folder;
    const QByteArray damagedSys = kPrinterMine.left(60);
    const QByteArray damagedPrinter = "<sliceconfig><global><machine_width>55</machine_width>";
    const QString sysPath = folder.program + "/SysConfig.xml";
    // The cut SysConfig.xml makes the load fall back to the default printer, so the slice file
    // read next is the one with that printer's name. This is how both files end up unread in a
    // single start.
    const QString printerPath = folder.program + "/KV3Dprinter.xml";
    ASSERT_TRUE(SettingsTestFolder::write(sysPath, damagedSys));
    ASSERT_TRUE(SettingsTestFolder::write(printerPath, damagedPrinter));
    // A copy kept at an earlier start stays too.
    ASSERT_TRUE(SettingsTestFolder::write(sysPath + ".unread", "older"));

    Config config;
    folder.attach(config);
    ASSERT_EQ(config.loadFile().size(), 2u);
    // The first save moves the two unread files aside and writes new ones. The second finds files
    // written by the program itself and must not set those aside too.
    ASSERT_TRUE(config.saveAllfile());
    ASSERT_TRUE(config.saveAllfile());

    EXPECT_EQ(SettingsTestFolder::read(sysPath + ".unread"), "older");
    // The name .unread was taken by the older copy, so the next number is used and both copies
    // survive.
    EXPECT_EQ(SettingsTestFolder::read(sysPath + ".unread-2"), damagedSys);
    EXPECT_FALSE(QFileInfo::exists(sysPath + ".unread-3"));
    // Numbering is per file: nothing stood beside the printer file, so its copy gets the plain
    // name.
    EXPECT_EQ(SettingsTestFolder::read(printerPath + ".unread"), damagedPrinter);

    Config again;
    folder.attach(again);
    // Empty now, which shows that the new files can be read and that the copies beside them do not
    // disturb a start.
    EXPECT_TRUE(again.loadFile().empty());
    EXPECT_EQ(again.printers[0].name, "KV3Dprinter");
}

} // namespace settings_unread_files_test
