/*
 * Translates between the keywords used as text for enumerated settings and the integers held in
 * the settings fields. Each table joins an array of pairs with its length and a fallback value.
 * valueOf searches a table by text and keywordOf by number, both from the front, so the first
 * match wins. The tables are constant and the functions keep no state.
 */
#include "settings/EnumKeywords.h"

#include <iterator>

namespace {
// The value in each pair is what counts, not its position, so rows can be reordered, but
// renumbering one changes the meaning of stored integers.
const EnumKeyword kInfillPattern[] = {{"grid", 0},       {"lines", 1},         {"triangles", 2},   {"trihexagon", 3},
                                      {"cubic", 4},      {"cubicsubdiv", 5},   {"tetrahedral", 6}, {"quarter_cubic", 7},
                                      {"concentric", 8}, {"concentric_3d", 9}, {"zigzag", 10},     {"cross", 11},
                                      {"cross_3d", 12}};
const EnumKeyword kRetractionCombing[] = {{"off", 0}, {"all", 1}, {"noskin", 2}, {"infill", 3}};
const EnumKeyword kZSeamAlignment[] = {{"back", 0}, {"shortest", 1}, {"random", 2}, {"sharpest_corner", 3}};
const EnumKeyword kSupportPlacement[] = {{"buildplate", 0}, {"everywhere", 1}};
const EnumKeyword kSupportPattern[] = {{"lines", 0},         {"grid", 1},   {"triangles", 2}, {"concentric", 3},
                                       {"concentric_3d", 4}, {"zigzag", 5}, {"cross", 6}};
const EnumKeyword kPlateAdhesion[] = {{"skirt", 0}, {"brim", 1}, {"raft", 2}, {"none", 3}};
const EnumKeyword kPrintSequence[] = {{"all_at_once", 0}, {"one_at_a_time", 1}};
const EnumKeyword kFillPerimeterGap[] = {{"nowhere", 0}, {"everywhere", 1}};
} // namespace

namespace EnumKeywords {
// std::size follows the array, so a new row needs no change here. The fallback should be a value
// present in the table, or keywordOf could end with no keyword.
const EnumKeywordTable infillPattern{kInfillPattern, std::size(kInfillPattern), 0};
const EnumKeywordTable retractionCombing{kRetractionCombing, std::size(kRetractionCombing), 0};
const EnumKeywordTable zSeamAlignment{kZSeamAlignment, std::size(kZSeamAlignment), 3};
const EnumKeywordTable supportPlacement{kSupportPlacement, std::size(kSupportPlacement), 1};
const EnumKeywordTable supportPattern{kSupportPattern, std::size(kSupportPattern), 5};
const EnumKeywordTable plateAdhesion{kPlateAdhesion, std::size(kPlateAdhesion), 3};
const EnumKeywordTable printSequence{kPrintSequence, std::size(kPrintSequence), 0};
const EnumKeywordTable fillPerimeterGap{kFillPerimeterGap, std::size(kFillPerimeterGap), 1};

int valueOf(const EnumKeywordTable &table, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // Case matters: with plateAdhesion "brim" gives 1, while "Brim" matches nothing and gives the
    // fallback 3, the value of "none".
    for (std::size_t i = 0; i < table.count; ++i) {
        if (bytes == table.entries[i].keyword)
            return table.entries[i].value;
    }
    return table.fallback;
}

std::string keywordOf(const EnumKeywordTable &table, int value)
{
    // Looks for the value itself first and for the fallback only if that fails. With
    // supportPattern, 9 has no entry, so the second pass finds 5 and returns "zigzag".
    for (int wanted : {value, table.fallback}) {
        for (std::size_t i = 0; i < table.count; ++i) {
            if (table.entries[i].value == wanted)
                return table.entries[i].keyword;
        }
    }
    // Reached only when the fallback has no entry either, which is not so for any table above.
    return std::string();
}
} // namespace EnumKeywords
