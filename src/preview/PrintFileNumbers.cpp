/*
 * Reads numbers from character ranges that need no terminating null, and narrows doubles to float
 * or int without an out-of-range cast. Plain decimals are worked out in integers and scaled once;
 * other spellings go to the C library.
 */
#include "preview/PrintFileNumbers.h"

#include "slice/CNumberFormat.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace PrintFileNumbers {

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The copy supplies the terminating null that the range lacks.
double slowParse(const char *begin, const char *end) { return parseCLocaleDouble(std::string(begin, end).c_str()); }

} // namespace

double parseDouble(const char *begin, const char *end)
{
    const char *p = begin;
    while (p < end && isSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // Past 19 digits this can wrap, which does no harm: more than 15 digits are parsed again from
    // the text. Up to 15 digits stay below 2^53, so the double holds them exactly, and the
    // fraction count stays inside the power table. "-12.50" gives 1250 with 2 fraction digits, so
    // 1250 / 100, negated to -12.5.
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; p < end && isDigit(*p); ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p, ++digits, ++fraction)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    // Exponents, hexadecimal, inf and nan, or more digits than a double holds
    // exactly: the C library decides.
    if (digits > 15 || (p < end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X' || *p == 'n' || *p == 'N' ||
                                    *p == 'i' || *p == 'I')))
        return slowParse(begin, end);
    if (digits == 0)
        return 0.0;
    // Both operands are exact, so the quotient is the correctly rounded value
    // strtod gives.
    const double value = static_cast<double>(mantissa) / kExactPowers[fraction];
    return negative ? -value : value;
}

int parseInt(const char *begin, const char *end)
{
    const char *p = begin;
    while (p < end && isSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; p < end && isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // The cap is one above INT_MAX so that -2147483648 still comes out exactly, while the
        // positive value is clamped below.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1; // saturated; the rest only makes it larger
            while (p + 1 < end && isDigit(p[1]))
                ++p;
        }
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool finiteFloat(double value, float &out)
{
    // Tested before the cast, since converting a double beyond float's range is undefined; on
    // failure the output keeps its old value.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX))
        return false;
    out = static_cast<float>(value);
    return true;
}

int truncatedInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Both limits are exact as doubles, so what passes them can be cast: -2.9 gives -2.
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace PrintFileNumbers
