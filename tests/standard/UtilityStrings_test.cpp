/*
 * Checks the helpers that take a line of text apart: trimming one end, splitting at a delimiter
 * and turning a piece into a number. Trimming edits the string in place, splitting fills a vector
 * passed in, and conversion returns its value directly.
 */
#include "standard/Utility.h"

#include <gtest/gtest.h>

namespace utility_strings_test {

namespace {

TEST(LineHelpers, TrimBlanksAndControlWhitespace)
{
    // Only the front is cut, so the blank after X1 stays; text of nothing but whitespace becomes
    // empty.
    const std::pair<const char *, const char *> prefix[] = {
        {" \t\n\v\f\rG1 X1 ", "G1 X1 "}, {"G1", "G1"}, {" \t \r\n", ""}, {"", ""}};
    for (const auto &c : prefix) {
        std::string text = c.first;
        Utility::TrimPrefixSpaceTab(text);
        EXPECT_EQ(text, c.second) << c.first;
    }
    const std::pair<const char *, const char *> suffix[] = {
        {" G1 X1\r\n\t ", " G1 X1"}, {"G1", "G1"}, {"\v\f", ""}, {"", ""}};
    for (const auto &c : suffix) {
        std::string text = c.first;
        Utility::TrimSuffixSpaceTab(text);
        EXPECT_EQ(text, c.second) << c.first;
    }
}

TEST(LineHelpers, SplitDropsEmptyPieces)
{
    struct Case
    {
        const char *text;
        const char *delimiter;
        std::vector<std::string> pieces;
    };
    // Neighbouring delimiters enclose an empty piece, which is dropped. Text without the delimiter
    // is one piece, but an empty delimiter gives none.
    const Case cases[] = {
        {"G1  X10   Y2 ", " ", {"G1", "X10", "Y2"}},
        {"a::b::::c", "::", {"a", "b", "c"}},
        {"abc", " ", {"abc"}},
        {"   ", " ", {}},
        {"", " ", {}},
        {"a b", "", {}},
    };
    for (const Case &c : cases) {
        // The old entry shows that the output is replaced, not appended to.
        std::vector<std::string> out = {"stale"};
        Utility::SplitString(out, c.text, c.delimiter);
        EXPECT_EQ(out, c.pieces) << c.text;
    }
}

TEST(LineHelpers, NumbersFromText)
{
    EXPECT_EQ(Utility::ConvertStringToNumericValue<int>("42"), 42);
    EXPECT_EQ(Utility::ConvertStringToNumericValue<int>("-7"), -7);
    // The whole text must convert: "4.5" as int gives 0, not 4, so a caller cannot tell failure
    // from a real zero.
    EXPECT_EQ(Utility::ConvertStringToNumericValue<int>("4.5"), 0);
    EXPECT_EQ(Utility::ConvertStringToNumericValue<int>("x"), 0);
    EXPECT_DOUBLE_EQ(Utility::ConvertStringToNumericValue<double>("0.125"), 0.125);
    EXPECT_DOUBLE_EQ(Utility::ConvertStringToNumericValue<double>("1e2"), 100.0);
    EXPECT_DOUBLE_EQ(Utility::ConvertStringToNumericValue<double>("12mm"), 0.0);
}

} // namespace

} // namespace utility_strings_test
