/*
 * Feeds fixed machine data to the helpers that describe the computer and compares the texts they
 * build, so the results do not depend on the host. A test fills the fields of FakeSource and
 * passes it to a Utility call, which gets back copies of those fields and the success flags.
 * Several tests change one source step by step, so later checks rely on values left by earlier
 * lines. The DeviceTexts tests at the end need no source and check plain conversions of numbers,
 * addresses and device names.
 */
#include "standard/SystemInfoSource.h"
#include "standard/Utility.h"

#include <QFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"

namespace system_info_test {

namespace {

// Fixed machine data; nothing is read from the host.
class FakeSource : public SystemInfoSource
{
public:
    // Each flag is only the return value of its read method and is independent of the data beside
    // it, so a test can combine a failed read with filled data, or a successful read with empty
    // data.
    bool cpuInfoOpens = true;
    QByteArray cpuInfo;
    bool identifies = true;
    SystemIdentification id{"Linux", "6.1.0", "#1 SMP", "x86_64"};
    bool listsInterfaces = true;
    std::vector<NetworkInterfaceEntry> interfaces;
    std::string locale = "de_DE.UTF-8";

    bool readCpuInfo(QByteArray &content) const override
    {
        // The content is handed over even when the flag reports failure, so a caller has to go by
        // the return value and not by whether the buffer is empty.
        content = cpuInfo;
        return cpuInfoOpens;
    }
    bool identify(SystemIdentification &out) const override
    {
        out = id;
        return identifies;
    }
    bool networkInterfaces(std::vector<NetworkInterfaceEntry> &out) const override
    {
        out = interfaces;
        return listsInterfaces;
    }
    std::string localeName() const override { return locale; }
};

// Builds an entry that counts as a link-layer interface; a test that needs another kind clears
// isLinkLayer afterwards.
NetworkInterfaceEntry link(const char *name, std::vector<unsigned char> address, bool loopback = false)
{
    NetworkInterfaceEntry e;
    e.name = name;
    e.isLinkLayer = true;
    e.isLoopback = loopback;
    e.hardwareAddress = std::move(address);
    return e;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so the caller has
// to check for emptiness before it trusts the comparison that follows.
QByteArray fixture(const char *name)
{
    QFile f(testDataPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(SystemInfo, CpuNameFromTheFirstModelNameLine)
{
    FakeSource source;
    source.cpuInfo = fixture("cpuinfo_intel.txt");
    // Stops here if the fixture is missing; otherwise the next line would fail with "Invalid CPU"
    // and look like a parsing error.
    ASSERT_FALSE(source.cpuInfo.isEmpty());
    EXPECT_EQ(Utility::GetCPUName(source), "Intel(R) Xeon(R) Gold 6138 CPU @ 2.00GHz");

    struct Case
    {
        bool opens;
        const char *content;
        const char *expected;
    };
    // A blank value does not end the search: in the fourth case the first line holds only spaces,
    // so "Second" from the next line is taken. A line counts only if it has a colon and ends in a
    // line feed, which is why "no line feed" gives the fallback text.
    const Case cases[] = {
        {false, "", "Invalid CPU"},
        {true, "", "Invalid CPU"},
        {true, "model name\t: ARM Cortex\n", "ARM Cortex"},
        {true, "model name\t:   \nmodel name: Second\n", "Second"},
        {true, "model name\t: no line feed", "Invalid CPU"},
        {true, "model name without colon\n", "Invalid CPU"},
    };
    for (const Case &c : cases) {
        source.cpuInfoOpens = c.opens;
        source.cpuInfo = c.content;
        EXPECT_EQ(Utility::GetCPUName(source), c.expected) << c.content;
    }
}

TEST(SystemInfo, OperatingSystemWordSizeAndLocale)
{
    FakeSource source;
    EXPECT_EQ(Utility::GetOSFriendlyName(source), "Linux 6.1.0 #1 SMP x86_64");
    EXPECT_TRUE(Utility::IsOS64Bit(source));
    source.id.machine = "i686";
    EXPECT_FALSE(Utility::IsOS64Bit(source));
    // Blanks around the machine name must not change the answer.
    source.id.machine = " aarch64 ";
    EXPECT_TRUE(Utility::IsOS64Bit(source));
    // A failed identification replaces the name with a fixed text, yet the word size must still
    // come out as 64 bit. The machine field holds " aarch64 " at this point, and the fake still
    // hands it over.
    source.identifies = false;
    EXPECT_EQ(Utility::GetOSFriendlyName(source), "Invalid OS");
    EXPECT_TRUE(Utility::IsOS64Bit(source));
    EXPECT_EQ(Utility::GetGeoLocation(source), "de_DE.UTF-8");
}

TEST(SystemInfo, MacAddressOfTheFirstRealInterface)
{
    struct Case
    {
        const char *what;
        std::vector<NetworkInterfaceEntry> interfaces;
        bool ok;
        const char *address;
    };
    NetworkInterfaceEntry notLink = link("tun0", {1, 2, 3, 4, 5, 6});
    notLink.isLinkLayer = false;
    // Each byte becomes two lower-case hex digits without separators, and a short address is
    // filled up to six bytes: FF 01 gives "ff01" and then eight zeros. An all-zero address is only
    // a last resort, used when no later interface has a better one, but it still counts as
    // success. An interface with no address bytes is never a candidate.
    const Case cases[] = {
        {"loopback and non-link entries skipped",
         {link("lo", {0, 0, 0, 0, 0, 0}, true), notLink, link("eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xEF})},
         true,
         "001a2b3c4def"},
        {"all-zero address passed over",
         {link("dummy0", {0, 0, 0, 0, 0, 0}), link("wlan0", {0xAA, 1, 2, 3, 4, 5})},
         true,
         "aa0102030405"},
        {"only zero addresses", {link("dummy0", {0, 0, 0, 0, 0, 0})}, true, "000000000000"},
        {"short address padded", {link("ib0", {0xFF, 0x01})}, true, "ff0100000000"},
        {"empty address skipped", {link("x", {})}, false, ""},
        {"no interfaces", {}, false, ""},
    };
    for (const Case &c : cases) {
        FakeSource source;
        source.interfaces = c.interfaces;
        // The old text shows that a failing call empties the output instead of leaving the
        // previous value in it.
        std::string out = "stale";
        EXPECT_EQ(Utility::GetMACAddress(out, source), c.ok) << c.what;
        EXPECT_EQ(out, c.address) << c.what;
    }
    FakeSource failing;
    failing.listsInterfaces = false;
    std::string out = "stale";
    EXPECT_FALSE(Utility::GetMACAddress(out, failing));
    EXPECT_EQ(out, "");
}

// The hardware address must not leak into the debug output.
QStringList capturedMessages;
// Qt's message handler is a plain function pointer that cannot carry state, so the messages are
// collected in a variable at namespace scope.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message) { capturedMessages << message; }

TEST(SystemInfo, MacAddressNeverReachesTheDebugOutput)
{
    FakeSource source;
    source.interfaces = {link("eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xEF})};
    capturedMessages.clear();
    // The handler is process-wide. It is put back before the first ASSERT, because a failed ASSERT
    // leaves the test at once and would otherwise keep the capture installed for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    std::string out;
    Utility::GetMACAddress(out, source);
    qInstallMessageHandler(previous);
    ASSERT_EQ(out, "001a2b3c4def");
    for (const QString &message : capturedMessages) {
        // Two spellings are searched for, digits run together and digits split by colons, both
        // without regard to case, so upper-case hex is caught as well.
        EXPECT_FALSE(message.contains("1a2b3c", Qt::CaseInsensitive)) << message.toStdString();
        EXPECT_FALSE(message.contains("1a:2b", Qt::CaseInsensitive)) << message.toStdString();
    }
}

TEST(SystemInfo, UniqueIdIsAddressAndProcessorNumbers)
{
    FakeSource source;
    source.interfaces = {link("eth0", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xEF})};
    source.cpuInfo = fixture("cpuinfo_intel.txt");
    // family 6, model 85, stepping 4, microcode 0x2006e05 = 33582597
    EXPECT_EQ(Utility::GetUniqueID(source), "001a2b3c4def"
                                            "6"
                                            "85"
                                            "4"
                                            "33582597");

    struct Case
    {
        const char *content;
        const char *numbers;
    };
    // The numbers follow the address in the order family, model, stepping, microcode, and one that
    // is missing or unreadable counts as 0. In the second case family and model are absent,
    // stepping is 2 and microcode 0x17 is 23, which gives "0", "0", "2", "23". The order of the
    // lines in the text does not matter.
    const Case cases[] = {
        {"", "0000"},
        {"microcode : 17\nstepping : 2\n", "00223"},                    // hex read first: 0x17
        {"model :\nmodel : 9\nmicrocode : zz\nstepping : 1\n", "0910"}, // empty text passed over
        {"cpu family : x\nstepping : 3\n", "0030"},
    };
    for (const Case &c : cases) {
        source.cpuInfo = c.content;
        EXPECT_EQ(Utility::GetUniqueID(source), std::string("001a2b3c4def") + c.numbers) << c.content;
    }
    // Processor data that cannot be opened adds nothing, unlike the empty but readable text above,
    // which adds four zeros.
    source.cpuInfoOpens = false;
    EXPECT_EQ(Utility::GetUniqueID(source), "001a2b3c4def");
    // The processor data is still closed here, so with the interfaces gone neither part is left
    // and the id is empty.
    source.interfaces.clear();
    EXPECT_EQ(Utility::GetUniqueID(source), "");
}

TEST(DeviceTexts, JogCommandAndAddresses)
{
    // Both numbers are written with one decimal, so -0.26 is rounded to -0.3.
    EXPECT_EQ(Utility::GenerateJogCommand('X', 10.0f, 600.0f), QStringLiteral("G1 X10.0 F600.0\n"));
    EXPECT_EQ(Utility::GenerateJogCommand('Z', -0.26f, 150.0f), QStringLiteral("G1 Z-0.3 F150.0\n"));
    // The highest byte comes first: 3232235521 is 0xC0A80001, that is 192, 168, 0 and 1.
    EXPECT_EQ(Utility::ConvertToIPAddress(3232235521u), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(Utility::ConvertToIPAddress(0u), QStringLiteral("0.0.0.0"));
    // Leading zeros are accepted, while blanks on either side, a wrong number of groups and a
    // group above 255 are refused.
    for (const char *good : {"192.168.0.1", "010.001.000.255", "0.0.0.0", "255.255.255.255"})
        EXPECT_TRUE(Utility::CheckIPValid(QString::fromLatin1(good))) << good;
    for (const char *bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1.2.3.4 ", " 1.2.3.4", "a.b.c.d", ""})
        EXPECT_FALSE(Utility::CheckIPValid(QString::fromLatin1(bad))) << bad;
}

TEST(DeviceTexts, WifiLevelsCameraNamesAndVersion)
{
    // A value exactly on a limit belongs to the weaker level: -49.9 gives 4 but -50 gives 3. NaN
    // compares false with everything and has to end at the lowest level.
    const std::pair<double, int> levels[] = {{-49.9, 4}, {-50, 3}, {-65, 2},
                                             {-70, 1},   {-90, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};
    for (const auto &l : levels)
        EXPECT_EQ(Utility::GetWifiSignalIndicator(l.first), l.second) << l.first;

    // The shown number is the device number plus one, so video2 becomes Camera-3. A missing or
    // unreadable number counts as 0 and gives Camera-1, while a negative number or a name of
    // another kind leaves the last part of the path as it is.
    const std::pair<const char *, const char *> cameras[] = {{"/dev/video0", "Camera-1"}, {"/dev/video2", "Camera-3"},
                                                             {"video", "Camera-1"},       {"/dev/ttyUSB0", "ttyUSB0"},
                                                             {"/dev/video-3", "video-3"}, {"/dev/videox", "Camera-1"}};
    for (const auto &c : cameras)
        EXPECT_EQ(Utility::GetCameraName(QString::fromLatin1(c.first)), QString::fromLatin1(c.second)) << c.first;

    // The text is pinned exactly, so a version change has to be made here too.
    EXPECT_EQ(Utility::GetVersionInfo(), QStringLiteral("1, 6, 11, 2464"));
}

} // namespace

} // namespace system_info_test
