// Number and text conversions. Numbers always use the C locale, whatever the
// user's locale, because they end up in settings and print files.
#include "standard/Utility.h"

#include <QByteArray>

#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

// Shared by the std::string and QString versions. Only a bare line feed gains a carriage return:
// "a\nb\r\n" becomes "a\r\nb\r\n".
template <typename Text>
Text insertCarriageReturns(const Text &text, typename Text::value_type cr, typename Text::value_type lf)
{
    Text out;
    // Room for about one added character in sixteen; text with more line breaks just makes the
    // string grow.
    out.reserve(text.size() + text.size() / 16 + 1);
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        if (text[i] == lf && (i == 0 || text[i - 1] != cr))
            out.push_back(cr);
        out.push_back(text[i]);
    }
    return out;
}

// Drops one carriage return per line feed and keeps those standing elsewhere, so "\r\r\n" becomes
// "\r\n" and a second pass would shorten it again.
template <typename Text>
Text dropCarriageReturnsBeforeLineFeeds(const Text &text, typename Text::value_type cr, typename Text::value_type lf)
{
    Text out;
    out.reserve(text.size());
    const int n = static_cast<int>(text.size());
    for (int i = 0; i < n; ++i) {
        if (text[i] == cr && i + 1 < n && text[i + 1] == lf)
            continue;
        out.push_back(text[i]);
    }
    return out;
}

} // namespace

std::string Utility::ConvertNumericValueToString(int value) { return std::to_string(value); }

std::string Utility::ConvertNumericValueToString(double value, int decimals)
{
    std::ostringstream stream;
    // A new stream takes the global locale, which could bring a decimal comma or digit grouping.
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(qMax(0, decimals)) << value;
    return stream.str();
}

// The whole text must be a number: "2.5" gives 2.5, but "12mm" gives 0 and not 12.
double Utility::ConvertStringToDoubleValue(const char *latin1Text)
{
    if (latin1Text == nullptr)
        return 0.0;
    bool ok = false;
    const double value = QString::fromLatin1(latin1Text).toDouble(&ok);
    return ok ? value : 0.0;
}

// Goes through c_str(), so text after an embedded zero byte is not seen.
double Utility::ConvertStringToDoubleValue(const std::string &latin1Text)
{
    return ConvertStringToDoubleValue(latin1Text.c_str());
}

// Accepts exactly three spellings. "1", "yes", "tRUE" and " true" are all false.
bool Utility::ConvertStringToBooleanValue(const char *text)
{
    if (text == nullptr)
        return false;
    return std::strcmp(text, "true") == 0 || std::strcmp(text, "True") == 0 || std::strcmp(text, "TRUE") == 0;
}

bool Utility::ConvertStringToBooleanValue(const std::string &text) { return ConvertStringToBooleanValue(text.c_str()); }

double Utility::ConvertBufferToDouble(const char *text)
{
    if (text == nullptr)
        return 0.0;
    bool ok = false;
    // Wraps the caller's bytes without copying them. strlen needs a closing zero, so a raw buffer
    // without one must not be passed.
    const double value = QByteArray::fromRawData(text, static_cast<int>(std::strlen(text))).toDouble(&ok);
    return ok ? value : 0.0;
}

// Writes upper-case digits, at least two per value: 10, 255, 256 gives "0AFF100".
std::string Utility::ConvertValueToHexString(const int *values, int count)
{
    std::string out;
    if (values == nullptr || count <= 0)
        return out;
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        // A negative value is written as its 32-bit two's complement, so -1 gives "FFFFFFFF".
        // Being unsigned also makes the shift below bring in zeros, which ends the loop after at
        // most eight digits, the size of buffer.
        quint32 v = static_cast<quint32>(values[i]);
        char buffer[8];
        int n = 0;
        do {
            buffer[n++] = digits[v & 0xF];
            v >>= 4;
        } while (v != 0);
        if (n < 2)
            buffer[n++] = '0';
        // The digits were collected lowest first, so they are read out backwards.
        while (n > 0)
            out.push_back(buffer[--n]);
    }
    return out;
}

// Adds up the digits from the right, each times its power of 16. A "0x" prefix does no harm, as
// both characters add 0: "0x1F" gives 15 + 16 = 31.
qint64 Utility::ConvertHexStringToValue(const std::string &text)
{
    // Unsigned arithmetic: more than 16 digits wrap instead of overflowing.
    quint64 sum = 0;
    quint64 place = 1;
    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const char c = *it;
        quint64 digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<quint64>(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<quint64>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<quint64>(c - 'a' + 10);
        sum += digit * place;
        // After 16 digits place has wrapped to 0, so digits further left add nothing.
        place *= 16;
    }
    // Sixteen digits with the top bit set come out negative: sixteen "F" give -1.
    return static_cast<qint64>(sum);
}

void Utility::ConvertWideCharToMultiChar(const QString &text, std::string &out)
{
    const QByteArray utf8 = text.toUtf8();
    // Passing the size keeps embedded zero characters, which a plain C string copy would cut off.
    out.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
}

void Utility::ConvertMultiCharToWideChar(const std::string &text, QString &out)
{
    // Byte sequences that are not valid UTF-8 turn into replacement characters, so converting back
    // may not give the same bytes.
    out = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

std::string Utility::ConvertLinesToWindowStyle(const std::string &text)
{
    return insertCarriageReturns(text, '\r', '\n');
}

QString Utility::ConvertLinesToWindowStyle(const QString &text)
{
    return insertCarriageReturns(text, QLatin1Char('\r'), QLatin1Char('\n'));
}

std::string Utility::ConvertLinesToUnixStyle(const std::string &text)
{
    return dropCarriageReturnsBeforeLineFeeds(text, '\r', '\n');
}

QString Utility::ConvertLinesToUnixStyle(const QString &text)
{
    return dropCarriageReturnsBeforeLineFeeds(text, QLatin1Char('\r'), QLatin1Char('\n'));
}
