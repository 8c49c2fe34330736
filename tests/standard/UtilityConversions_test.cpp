/*
 * Pins the exact results of the text conversions: numbers, booleans, hex, UTF-8 and line ends. The
 * tests are independent of each other and mostly run tables of input and expected output. Many of
 * the conversions report no error but fall back to a plain value such as 0, false or an empty
 * text, and those fallbacks are fixed here as well.
 */
#include "GermanLocale.h"
#include "standard/Utility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace utility_conversions_test {

namespace {

TEST(NumberToText, FixedDecimalsKeepSignAndTrailingZeros)
{
    EXPECT_EQ(Utility::ConvertNumericValueToString(0.1, 2), "0.10");
    // The sign survives even when all the digits shown are zero.
    EXPECT_EQ(Utility::ConvertNumericValueToString(-0.004, 2), "-0.00");
    EXPECT_EQ(Utility::ConvertNumericValueToString(3.0, 0), "3");
    EXPECT_EQ(Utility::ConvertNumericValueToString(999999.0, 2), "999999.00");
    // The value is stored exactly and lies halfway between .12 and .13; the tie goes to the even
    // digit. Large values are also written out in full, without an exponent.
    EXPECT_EQ(Utility::ConvertNumericValueToString(1234567.125, 2), "1234567.12");
    EXPECT_EQ(Utility::ConvertNumericValueToString(-7), "-7");
    EXPECT_EQ(Utility::ConvertNumericValueToString(0), "0");
}

// Qt switches the process to the user's locale; files must still get points.
TEST(NumberToText, IgnoresTheUserLocale)
{
    // The object needs a name: an unnamed temporary would be destroyed at the end of this line,
    // before the checks run.
    const GermanLocale german;
    EXPECT_EQ(Utility::ConvertNumericValueToString(2.5, 2), "2.50");
    EXPECT_DOUBLE_EQ(Utility::ConvertStringToDoubleValue("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(Utility::ConvertBufferToDouble("2.5"), 2.5);
}

TEST(TextToNumber, InvariantFormatAndZeroForNonNumbers)
{
    struct Case
    {
        const char *text;
        double value;
    };
    // The whole text has to be a number apart from blanks around it. "1,5" therefore gives 0 and
    // not 1, and a caller cannot tell a bad text from a real zero.
    const Case cases[] = {
        {"0.05", 0.05}, {" 600.00 ", 600.0}, {"-12.5", -12.5}, {"1e3", 1000.0},
        {"", 0.0},      {"abc", 0.0},        {"1,5", 0.0},     {"1.2.3", 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(Utility::ConvertStringToDoubleValue(c.text), c.value) << c.text;
        EXPECT_DOUBLE_EQ(Utility::ConvertStringToDoubleValue(std::string(c.text)), c.value) << c.text;
    }
    EXPECT_DOUBLE_EQ(Utility::ConvertStringToDoubleValue(static_cast<const char *>(nullptr)), 0.0);
    EXPECT_DOUBLE_EQ(Utility::ConvertBufferToDouble("-1.5e-2"), -0.015);
    EXPECT_DOUBLE_EQ(Utility::ConvertBufferToDouble("x1"), 0.0);
    EXPECT_DOUBLE_EQ(Utility::ConvertBufferToDouble(nullptr), 0.0);
}

TEST(TextToBoolean, OnlyThreeSpellingsOfTrue)
{
    for (const char *yes : {"true", "True", "TRUE"})
        EXPECT_TRUE(Utility::ConvertStringToBooleanValue(yes)) << yes;
    // The comparison is exact: nothing is trimmed, and neither other mixed-case spellings nor "1"
    // count as true.
    for (const char *no : {"tRue", "1", "yes", "true ", " true", "false", ""})
        EXPECT_FALSE(Utility::ConvertStringToBooleanValue(no)) << no;
    EXPECT_FALSE(Utility::ConvertStringToBooleanValue(static_cast<const char *>(nullptr)));
    EXPECT_TRUE(Utility::ConvertStringToBooleanValue(std::string("True")));
}

TEST(HexText, ValuesToHexAndBack)
{
    // Each value takes at least two upper-case digits and the groups are joined without a
    // separator: 255, 128, 0 gives FF, 80, 00.
    const int colour[] = {255, 128, 0};
    EXPECT_EQ(Utility::ConvertValueToHexString(colour, 3), "FF8000");
    const int ten = 10;
    EXPECT_EQ(Utility::ConvertValueToHexString(&ten, 1), "0A");
    const int minusOne = -1;
    // A negative value is written as its 32-bit pattern, and values above 255 take more than two
    // digits, so the text splits evenly into pairs only for values from 0 to 255.
    EXPECT_EQ(Utility::ConvertValueToHexString(&minusOne, 1), "FFFFFFFF");
    const int big = 0x1234;
    EXPECT_EQ(Utility::ConvertValueToHexString(&big, 1), "1234");
    EXPECT_EQ(Utility::ConvertValueToHexString(colour, 0), "");
    // A count of zero or less gives an empty text instead of an error.
    EXPECT_EQ(Utility::ConvertValueToHexString(colour, -2), "");

    EXPECT_EQ(Utility::ConvertHexStringToValue("FF8000"), 16744448);
    EXPECT_EQ(Utility::ConvertHexStringToValue("ff8000"), 16744448);
    // A character that is no hex digit still takes up a place with the value 0: 1 * 256 + 0 * 16 +
    // 2 = 258.
    EXPECT_EQ(Utility::ConvertHexStringToValue("1G2"), 258);
    EXPECT_EQ(Utility::ConvertHexStringToValue(""), 0);
    // Sixteen digits fill all 64 bits, which read as a signed value is -1.
    EXPECT_EQ(Utility::ConvertHexStringToValue("FFFFFFFFFFFFFFFF"), -1);
    // Beyond 16 digits the value wraps (no overflow fault).
    EXPECT_EQ(Utility::ConvertHexStringToValue("10000000000000001"), 1);
}

TEST(TextEncoding, Utf8RoundTrip)
{
    // Mixes characters of one, two and three bytes: 10 characters become 15 bytes, so a mix-up of
    // the two lengths would show.
    const QString text = QString::fromUtf8("Druck \xE6\x89\x93\xE5\x8D\xB0 \xC3\xA4");
    std::string bytes;
    Utility::ConvertWideCharToMultiChar(text, bytes);
    EXPECT_EQ(bytes, std::string("Druck \xE6\x89\x93\xE5\x8D\xB0 \xC3\xA4"));
    QString back;
    Utility::ConvertMultiCharToWideChar(bytes, back);
    EXPECT_EQ(back, text);
    // The whole length counts, embedded zero bytes included.
    Utility::ConvertMultiCharToWideChar(std::string("a\0b", 3), back);
    EXPECT_EQ(back.size(), 3);
}

TEST(LineEnds, WindowsAndUnixStyles)
{
    struct Case
    {
        const char *unixStyle;
        const char *windowsStyle;
        const char *backToUnix;
    };
    // A line feed that already follows a carriage return is not given a second one, and a lone
    // carriage return is left alone in both directions. The way back does not always restore the
    // input: "a\r\nb" ends as "a\nb", hence the third column.
    const Case cases[] = {
        {"a\nb\n", "a\r\nb\r\n", "a\nb\n"}, {"a\r\nb", "a\r\nb", "a\nb"}, {"\nx", "\r\nx", "\nx"},
        {"a\rb", "a\rb", "a\rb"},           {"end\r", "end\r", "end\r"},  {"", "", ""},
    };
    for (const Case &c : cases) {
        const std::string windows = Utility::ConvertLinesToWindowStyle(std::string(c.unixStyle));
        EXPECT_EQ(windows, c.windowsStyle) << c.unixStyle;
        EXPECT_EQ(Utility::ConvertLinesToUnixStyle(windows), c.backToUnix) << c.unixStyle;
        // The QString overloads have to give the same results as the std::string ones.
        const QString qWindows = Utility::ConvertLinesToWindowStyle(QString::fromLatin1(c.unixStyle));
        EXPECT_EQ(qWindows, QString::fromLatin1(c.windowsStyle)) << c.unixStyle;
        EXPECT_EQ(Utility::ConvertLinesToUnixStyle(qWindows), QString::fromLatin1(c.backToUnix)) << c.unixStyle;
    }
}

} // namespace

} // namespace utility_conversions_test
