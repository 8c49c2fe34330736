// Machine information and device texts.
#include "standard/Utility.h"

#include "standard/SystemInfoSource.h"
#include "standard/TraceCategory.h"

#include <QDebug>
#include <QList>
#include <QRegularExpression>

#include <cmath>

namespace {

// Complete lines only: a last line without a line feed is not looked at.
QList<QByteArray> completeLines(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    // split() returns at least one element, so this can't fail on empty content. When the content
    // ends in a line feed, the removed element is just the empty rest.
    lines.removeLast();
    return lines;
}

// The trimmed text after the first ":" of a line, or empty.
QByteArray valueAfterColon(const QByteArray &line)
{
    // Only the first colon separates, so later colons stay part of the value.
    const int colon = line.indexOf(':');
    if (colon < 0)
        return QByteArray();
    return line.mid(colon + 1).trimmed();
}

qint64 decimalOrZero(const QByteArray &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

// Hexadecimal is tried first, with or without a prefix: "0x2f" gives 47 and "10" gives 16. Decimal
// is reached only when that fails, for example when the digits overflow 64 bits as hexadecimal but
// fit as decimal.
quint64 microcodeValue(const QByteArray &text)
{
    QByteArray digits = text;
    if (digits.startsWith("0x") || digits.startsWith("0X"))
        digits = digits.mid(2);
    bool ok = false;
    quint64 value = digits.toULongLong(&ok, 16);
    if (ok)
        return value;
    value = text.toULongLong(&ok, 10);
    return ok ? value : 0;
}

} // namespace

std::string Utility::GetCPUName() { return GetCPUName(SystemInfoSource::host()); }

std::string Utility::GetCPUName(const SystemInfoSource &source)
{
    QByteArray content;
    if (!source.readCpuInfo(content))
        return "Invalid CPU";
    for (const QByteArray &line : completeLines(content)) {
        if (!line.startsWith("model name") || !line.contains(':'))
            continue;
        const QByteArray name = valueAfterColon(line);
        // A line with an empty value doesn't end the search; the first name with text wins.
        if (!name.isEmpty())
            return name.toStdString();
    }
    return "Invalid CPU";
}

std::string Utility::GetOSFriendlyName() { return GetOSFriendlyName(SystemInfoSource::host()); }

std::string Utility::GetOSFriendlyName(const SystemInfoSource &source)
{
    SystemIdentification id;
    if (!source.identify(id))
        return "Invalid OS";
    return id.sysname + " " + id.release + " " + id.version + " " + id.machine;
}

bool Utility::IsOS64Bit() { return IsOS64Bit(SystemInfoSource::host()); }

bool Utility::IsOS64Bit(const SystemInfoSource &source)
{
    SystemIdentification id;
    // Without an identification the system counts as 64-bit.
    if (!source.identify(id))
        return true;
    // Matches machine names such as "x86_64" and "aarch64", but not "i686" or "armv7l".
    return QByteArray::fromStdString(id.machine).trimmed().contains("64");
}

std::string Utility::GetGeoLocation() { return GetGeoLocation(SystemInfoSource::host()); }

std::string Utility::GetGeoLocation(const SystemInfoSource &source) { return source.localeName(); }

bool Utility::GetMACAddress(std::string &out) { return GetMACAddress(out, SystemInfoSource::host()); }

// Picks the first link-layer, non-loopback interface whose address isn't all zeros and writes it
// as 12 hexadecimal digits without separators. False means that the query failed or no interface
// qualified.
bool Utility::GetMACAddress(std::string &out, const SystemInfoSource &source)
{
    out.clear();
    std::vector<NetworkInterfaceEntry> interfaces;
    if (!source.networkInterfaces(interfaces))
        return false;
    for (const NetworkInterfaceEntry &entry : interfaces) {
        if (!entry.isLinkLayer || entry.isLoopback || entry.hardwareAddress.empty())
            continue;
        // Declared inside the loop so that each interface starts from zeros: a shorter address is
        // padded at its end, and a longer one is cut to six bytes.
        unsigned char bytes[6] = {0, 0, 0, 0, 0, 0};
        bool anyNonZero = false;
        for (size_t i = 0; i < 6 && i < entry.hardwareAddress.size(); ++i) {
            bytes[i] = entry.hardwareAddress[i];
            anyNonZero = anyNonZero || bytes[i] != 0;
        }
        out = QByteArray(reinterpret_cast<const char *>(bytes), 6).toHex().toStdString();
        // The address identifies the machine: it is never written to the debug output.
        qCDebug(lcTrace) << "result" << QString::fromStdString(entry.name);
        // An all-zero address stays in `out` as a fallback while the search goes on, and a later
        // qualifying interface replaces it.
        if (anyNonZero)
            break;
    }
    return !out.empty();
}

std::string Utility::GetUniqueID(bool) { return GetUniqueID(SystemInfoSource::host()); }

// Joins the hardware address with four processor numbers, so changing the order, the number format
// or the choice of interface changes the ID of an existing machine. No address gives an empty ID;
// unreadable processor data gives the address alone.
std::string Utility::GetUniqueID(const SystemInfoSource &source)
{
    std::string address;
    if (!GetMACAddress(address, source))
        return std::string();
    QByteArray content;
    if (!source.readCpuInfo(content))
        return address;

    // The flags tell a value of 0 from one not yet seen, so the first occurrence counts even when
    // the block repeats for further processors.
    bool haveFamily = false, haveModel = false, haveStepping = false, haveMicrocode = false;
    qint64 family = 0, model = 0, stepping = 0;
    quint64 microcode = 0;
    for (const QByteArray &line : completeLines(content)) {
        // Family and model aren't part of this test: they must come before the later of these two
        // lines, or they stay 0.
        if (haveStepping && haveMicrocode)
            break;
        const QByteArray value = valueAfterColon(line);
        if (value.isEmpty())
            continue;
        if (!haveFamily && line.startsWith("cpu family")) {
            family = decimalOrZero(value);
            haveFamily = true;
        } else if (!haveModel && line.startsWith("model")) {
            // The prefix "model" also fits "model name". The numeric line has to come first, as it
            // does in Linux processor data, because a name would be read as 0.
            model = decimalOrZero(value);
            haveModel = true;
        } else if (!haveStepping && line.startsWith("stepping")) {
            stepping = decimalOrZero(value);
            haveStepping = true;
        } else if (!haveMicrocode && line.startsWith("microcode")) {
            microcode = microcodeValue(value);
            haveMicrocode = true;
        }
    }
    // No separators are added: family 6, model 158, stepping 10 and microcode 0xf0 append
    // "615810240" to the address.
    return address + std::to_string(family) + std::to_string(model) + std::to_string(stepping) +
           std::to_string(microcode);
}

QString Utility::GenerateJogCommand(char axis, float distance, float feedRate)
{
    // Axis X, distance 10 and feed rate 3000 give "G1 X10.0 F3000.0" and a line feed. Format 'f'
    // avoids exponents; rounding to one decimal turns a distance of 0.04 into "0.0".
    return QStringLiteral("G1 %1%2 F%3\n")
        .arg(QString(QLatin1Char(axis)), QString::number(double(distance), 'f', 1),
             QString::number(double(feedRate), 'f', 1));
}

// The highest byte comes first, so the value must be in host order: 0x01020304 yields 1, 2, 3 and
// 4 in that order.
QString Utility::ConvertToIPAddress(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((address >> 24) & 0xFF)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

bool Utility::CheckIPValid(const QString &text)
{
    // Anchoring makes the whole text match, so surrounding spaces are refused. Each part is 0 to
    // 255, and leading zeros such as "01" pass. Being static, the pattern is built once.
    static const QRegularExpression address(QRegularExpression::anchoredPattern(
        QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)")));
    return address.match(text).hasMatch();
}

// The bounds are exclusive: -50 gives 3 and -70 gives 1. The result is never 0, even for a very
// weak signal.
int Utility::GetWifiSignalIndicator(double signalDbm)
{
    if (signalDbm > -50)
        return 4;
    if (signalDbm > -60)
        return 3;
    if (signalDbm > -70)
        return 2;
    return 1;
}

// Turns a zero-based video device into a one-based label: "/dev/video0" becomes "Camera-1". Other
// names are returned without their directory.
QString Utility::GetCameraName(const QString &devicePath)
{
    const QString name = GetFileName(devicePath);
    if (!name.startsWith(QLatin1String("video")))
        return name;
    const int n = name.mid(5).toInt();
    if (n < 0)
        return name;
    // Widened before adding 1, so the largest int doesn't overflow.
    return QStringLiteral("Camera-%1").arg(qint64(n) + 1);
}

QString Utility::GetVersionInfo() { return QStringLiteral("1, 6, 11, 2464"); }
