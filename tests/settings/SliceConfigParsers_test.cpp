// Text parsers of the slice config file and the enumeration keywords.
#include "GermanLocale.h"
#include "settings/EnumKeywords.h"
#include "settings/SliceConfig.h"

#include <gtest/gtest.h>

namespace slice_config_parsers_test {

// Pins the rule that a text is read whole or gives 0. "0,5" is 0 and not the part before the
// comma, and "nan" and "inf" give 0 too. Integers are stricter: "1.5" is not cut to 1, "1e3" is
// 1000 only as a double, and 99999999999 is beyond a 32-bit int and becomes 0 instead of wrapping.
TEST(SliceConfigParsers, Numbers)
{
    const GermanLocale german; // a decimal comma must not matter
    const struct
    {
        const char *text;
        double number;
        int integer;
    } cases[] = {{"0.05", 0.05, 0}, {"600", 600, 600}, {"-7", -7, -7},  {"0,5", 0, 0},
                 {"abc", 0, 0},     {"", 0, 0},        {"1.5", 1.5, 0}, {"99999999999", 99999999999.0, 0},
                 {"nan", 0, 0},     {"inf", 0, 0},     {"1e3", 1000, 0}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(SliceConfig::StringToDouble(c.text), c.number) << c.text;
        EXPECT_EQ(SliceConfig::StringToInt(c.text), c.integer) << c.text;
    }
}

// Only the word true counts, in any mix of cases. Nothing is trimmed, so " true" is false, and so
// are "1" and "yes".
TEST(SliceConfigParsers, Booleans)
{
    const struct
    {
        const char *text;
        bool value;
    } cases[] = {{"true", true}, {"True", true}, {"TRUE", true},   {"tRuE", true}, {" true", false},
                 {"1", false},   {"yes", false}, {"false", false}, {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(SliceConfig::StringToBool(c.text), c.value) << c.text;
}

// Asks each parser function and its keyword table for the same text, so the two cannot drift
// apart. Rows with a known keyword expect its value; rows such as "Grid", "x" or an empty text
// expect the fallback, which differs by table: 5 for the support pattern, 3 for the plate
// adhesion.
TEST(SliceConfigParsers, EnumerationKeywords)
{
    using Parser = int (*)(const QString &);
    const struct
    {
        Parser parse;
        // A reference, so the row looks at the shared table itself and not at a copy.
        const EnumKeywordTable &table;
        const char *text;
        int value;
    } cases[] = {
        {SliceConfig::StringToInfill_pattern_type, EnumKeywords::infillPattern, "cross_3d", 12},
        {SliceConfig::StringToInfill_pattern_type, EnumKeywords::infillPattern, "quarter_cubic", 7},
        {SliceConfig::StringToInfill_pattern_type, EnumKeywords::infillPattern, "Grid", 0},
        {SliceConfig::StringToInfill_pattern_type, EnumKeywords::infillPattern, "lines", 1},
        {SliceConfig::StringToRetraction_combing_type, EnumKeywords::retractionCombing, "noskin", 2},
        {SliceConfig::StringToRetraction_combing_type, EnumKeywords::retractionCombing, "All", 0},
        {SliceConfig::StringToZ_seam_alignment_type, EnumKeywords::zSeamAlignment, "back", 0},
        {SliceConfig::StringToZ_seam_alignment_type, EnumKeywords::zSeamAlignment, "", 3},
        {SliceConfig::StringToSupport_placement_type, EnumKeywords::supportPlacement, "buildplate", 0},
        {SliceConfig::StringToSupport_placement_type, EnumKeywords::supportPlacement, "", 1},
        {SliceConfig::StringToSupport_pattern_type, EnumKeywords::supportPattern, "triangles", 2},
        {SliceConfig::StringToSupport_pattern_type, EnumKeywords::supportPattern, "x", 5},
        {SliceConfig::StringToPlate_adhesion_type, EnumKeywords::plateAdhesion, "raft", 2},
        {SliceConfig::StringToPlate_adhesion_type, EnumKeywords::plateAdhesion, "", 3},
        {SliceConfig::StringToPrint_equence_type, EnumKeywords::printSequence, "one_at_a_time", 1},
        {SliceConfig::StringToPrint_equence_type, EnumKeywords::printSequence, "x", 0},
        {SliceConfig::StringToFill_perimeter_gap_type, EnumKeywords::fillPerimeterGap, "nowhere", 0},
        {SliceConfig::StringToFill_perimeter_gap_type, EnumKeywords::fillPerimeterGap, "x", 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.parse(c.text), c.value) << c.text;
        EXPECT_EQ(EnumKeywords::valueOf(c.table, c.text), c.value) << c.text;
    }
}

// Walks through every entry of the eight tables and converts value to keyword and back. This
// guards the files on disk: a keyword that did not return to its own value would change a setting
// with each save and load.
TEST(SliceConfigParsers, EveryKeywordRoundTrips)
{
    const EnumKeywordTable *tables[] = {&EnumKeywords::infillPattern,  &EnumKeywords::retractionCombing,
                                        &EnumKeywords::zSeamAlignment, &EnumKeywords::supportPlacement,
                                        &EnumKeywords::supportPattern, &EnumKeywords::plateAdhesion,
                                        &EnumKeywords::printSequence,  &EnumKeywords::fillPerimeterGap};
    // In the order of tables above, so a new keyword needs its count raised at the same position.
    // The largest table has 13 entries, which leaves the 99 used below without a keyword in all of
    // them.
    const std::size_t sizes[] = {13, 4, 4, 2, 7, 4, 2, 2};
    for (std::size_t t = 0; t < 8; ++t) {
        const EnumKeywordTable &table = *tables[t];
        // A wrong count ends the test here, before the entries are indexed.
        ASSERT_EQ(table.count, sizes[t]);
        for (std::size_t i = 0; i < table.count; ++i) {
            // Ties the position in the table to the stored number, so inserting a keyword in the
            // middle or reordering entries fails here.
            EXPECT_EQ(table.entries[i].value, static_cast<int>(i)); // values run 0, 1, 2, ...
            EXPECT_EQ(EnumKeywords::keywordOf(table, table.entries[i].value), table.entries[i].keyword);
            EXPECT_EQ(EnumKeywords::valueOf(table, table.entries[i].keyword), table.entries[i].value);
        }
        // A stored value without keyword is written as the fallback's keyword.
        EXPECT_EQ(EnumKeywords::valueOf(table, QString::fromStdString(EnumKeywords::keywordOf(table, 99))),
                  table.fallback);
    }
}

} // namespace slice_config_parsers_test
