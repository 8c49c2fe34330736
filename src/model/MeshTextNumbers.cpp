#include "model/MeshTextNumbers.h"

#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace MeshTextNumbers {

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

double ParseDecimal(const char *begin, const char *end)
{
    if (begin >= end)
        return 0.0;
    const char *start = begin;
    if (*start == '+' && end - start > 1 && start[1] != '-' && start[1] != '+')
        ++start;
    double value = 0.0;
    const auto result = std::from_chars(start, end, value, std::chars_format::general);
    if (result.ec == std::errc() && result.ptr == end)
        return value;
    if (result.ec == std::errc::result_out_of_range && result.ptr == end) {
        // Overflow or underflow: the C library gives the saturated value.
        const std::string text(start, end);
        return strtod_l(text.c_str(), nullptr, cLocale());
    }
    return 0.0;
}

float ToFloat(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    if (value > static_cast<double>(FLT_MAX))
        return std::numeric_limits<float>::infinity();
    if (value < -static_cast<double>(FLT_MAX))
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

bool ParseInteger(const char *begin, const char *end, long long &value)
{
    if (begin >= end)
        return false;
    const char *start = begin;
    if (*start == '+' && end - start > 1 && start[1] != '-' && start[1] != '+')
        ++start;
    long long parsed = 0;
    const auto result = std::from_chars(start, end, parsed, 10);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

} // namespace MeshTextNumbers
