#pragma once
// Line helpers shared by the print-file writers' line readers.
#include <string>

namespace PrintFileText {

// Space and TAB, LF, VT, FF, CR.
inline bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

inline std::string trimmed(const std::string &s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

inline bool startsWith(const std::string &s, const char *prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace PrintFileText
