/*
 * Formats and parses numbers under one shared C locale object. Formatting switches the calling
 * thread to it through CLocaleScope, while parsing hands it straight to strtod_l.
 */
#include "slice/CNumberFormat.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace {

locale_t cLocale()
{
    // Built once on first use and kept for the life of the process, so a thread may have it active
    // at any time.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Switches this thread to the C locale for its lifetime.
class CLocaleScope
{
public:
    // uselocale changes the calling thread only and returns its former locale, which the
    // destructor puts back on every return path.
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t m_previous;
};

} // namespace

std::string formatCLocaleV(const char *format, va_list args)
{
    CLocaleScope scope;
    va_list measure;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and args
    // remains for the second pass.
    va_copy(measure, args);
    char small[256];
    const int needed = std::vsnprintf(small, sizeof small, format, measure);
    va_end(measure);
    if (needed < 0)
        return std::string();
    // The count excludes the closing NUL: 255 characters still fit in small, 256 need the vector
    // of 257.
    if (static_cast<size_t>(needed) < sizeof small)
        return std::string(small, static_cast<size_t>(needed));
    std::vector<char> big(static_cast<size_t>(needed) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(needed));
}

std::string formatCLocale(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatCLocaleV(format, args);
    va_end(args);
    return text;
}

double parseCLocaleDouble(const char *text) { return strtod_l(text, nullptr, cLocale()); }
