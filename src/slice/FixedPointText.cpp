#include "slice/FixedPointText.h"

#include "slice/CNumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Writes the digits of value, which is at most zero, without a sign; returns
// their end. Works on the negative side so that the lowest value needs no
// special case.
char *digitsOfNonPositive(char *at, long long value)
{
    int count = 1;
    for (long long rest = value; rest <= -10; rest /= 10)
        ++count;
    char *end = at + count;
    char *digit = end;
    do {
        *--digit = static_cast<char>('0' - value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

} // namespace

char *putDecimal(char *at, long long value)
{
    if (value < 0)
        *at++ = '-';
    return digitsOfNonPositive(at, value < 0 ? value : -value);
}

char *putFixed3(char *at, float value)
{
    const double thousandths = static_cast<double>(value) * 1000.0; // exact: 24 + 10 bits
    if (!std::isfinite(thousandths) || std::fabs(thousandths) >= 1e15) {
        const std::string text = formatCLocale("%.3f", static_cast<double>(value));
        const std::size_t length = std::min(text.size(), kFixed3Chars);
        std::memcpy(at, text.data(), length);
        return at + length;
    }
    const long long rounded = std::llabs(static_cast<long long>(std::nearbyint(thousandths)));
    if (std::signbit(value))
        *at++ = '-'; // printf keeps the sign of values that round to zero
    const long long whole = rounded / 1000;
    const int fraction = static_cast<int>(rounded - whole * 1000);
    if (whole < 1000) {
        // Plate coordinates in millimetres: at most three digits, in int arithmetic.
        const int w = static_cast<int>(whole);
        if (w >= 100)
            *at++ = static_cast<char>('0' + w / 100);
        if (w >= 10)
            *at++ = static_cast<char>('0' + w / 10 % 10);
        *at++ = static_cast<char>('0' + w % 10);
    } else {
        at = digitsOfNonPositive(at, -whole);
    }
    at[0] = '.';
    at[1] = static_cast<char>('0' + fraction / 100);
    at[2] = static_cast<char>('0' + fraction / 10 % 10);
    at[3] = static_cast<char>('0' + fraction % 10);
    return at + 4;
}

void appendDecimal(std::string &out, long long value)
{
    char text[kDecimalChars];
    out.append(text, static_cast<std::size_t>(putDecimal(text, value) - text));
}

void appendFixed3(std::string &out, float value)
{
    char text[kFixed3Chars];
    out.append(text, static_cast<std::size_t>(putFixed3(text, value) - text));
}
