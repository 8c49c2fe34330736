// Small string helpers of the print-file reader.
#include "standard/Utility.h"

namespace {

// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return, so line ends are
// trimmed too.
bool isSpaceOrControlBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

} // namespace

void Utility::TrimPrefixSpaceTab(std::string &text)
{
    size_t start = 0;
    while (start < text.size() && isSpaceOrControlBlank(text[start]))
        ++start;
    text.erase(0, start);
}

void Utility::TrimSuffixSpaceTab(std::string &text)
{
    // `end` is one past the last kept character, so the unsigned index can't drop below zero. A
    // text of blanks only ends up empty.
    size_t end = text.size();
    while (end > 0 && isSpaceOrControlBlank(text[end - 1]))
        --end;
    text.erase(end);
}

// Splits at the whole delimiter and drops empty pieces: "a,,b" with "," gives "a" and "b". Earlier
// contents of `out` are lost even when there is nothing to split.
void Utility::SplitString(std::vector<std::string> &out, const std::string &text, std::string delimiter)
{
    out.clear();
    if (text.empty() || delimiter.empty())
        return;
    size_t start = 0;
    while (start <= text.size()) {
        size_t found = text.find(delimiter, start);
        if (found == std::string::npos)
            found = text.size();
        std::string piece = text.substr(start, found - start);
        if (!piece.empty() && piece != delimiter)
            out.push_back(std::move(piece));
        // After the last piece this moves beyond text.size(), which ends the loop.
        start = found + delimiter.size();
    }
}

// The whole text must be a decimal integer in range: "12.5" and "12abc" give 0, just as "0" does.
template <>
int Utility::ConvertStringToNumericValue<int>(std::string text)
{
    bool ok = false;
    const int value = QString::fromUtf8(text.data(), static_cast<int>(text.size())).toInt(&ok, 10);
    return ok ? value : 0;
}

template <>
double Utility::ConvertStringToNumericValue<double>(std::string text)
{
    bool ok = false;
    const double value = QString::fromUtf8(text.data(), static_cast<int>(text.size())).toDouble(&ok);
    return ok ? value : 0.0;
}
