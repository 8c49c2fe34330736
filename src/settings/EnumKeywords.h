#pragma once
// Keyword tables of the enumerated settings: one table serves the parser
// (keyword to value, unknown text to the fallback) and the writer.
#include <QString>
#include <cstddef>
#include <string>

struct EnumKeyword
{
    const char *keyword;
    int value;
};

struct EnumKeywordTable
{
    const EnumKeyword *entries;
    std::size_t count;
    int fallback; // value of any text that is not a keyword
};

namespace EnumKeywords {
extern const EnumKeywordTable infillPattern;
extern const EnumKeywordTable retractionCombing;
extern const EnumKeywordTable zSeamAlignment;
extern const EnumKeywordTable supportPlacement;
extern const EnumKeywordTable supportPattern;
extern const EnumKeywordTable plateAdhesion;
extern const EnumKeywordTable printSequence;
extern const EnumKeywordTable fillPerimeterGap;

// Exact, case-sensitive match; the table's fallback for any other text.
int valueOf(const EnumKeywordTable &table, const QString &text);
// Keyword of a stored value; a value without keyword writes the fallback's
// keyword, which reads back as the same fallback.
std::string keywordOf(const EnumKeywordTable &table, int value);
} // namespace EnumKeywords
