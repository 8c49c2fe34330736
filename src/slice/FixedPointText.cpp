#include "slice/FixedPointText.h"

#include "slice/CNumberFormat.h"

#include <cmath>

namespace {

// Writes value's digits (and its sign) so that they end just before end;
// returns where they begin. 20 characters are enough for any long long.
char *decimalEndingAt(char *end, long long value)
{
    char *at = end;
    // Works on the negative side so that the lowest value needs no special case.
    long long rest = value < 0 ? value : -value;
    do {
        *--at = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        *--at = '-';
    return at;
}

} // namespace

// Both build the text in a buffer and append it once: the print file's move
// lines call them several times each.
void appendDecimal(std::string &out, long long value)
{
    char text[24];
    char *end = text + sizeof text;
    const char *begin = decimalEndingAt(end, value);
    out.append(begin, static_cast<std::size_t>(end - begin));
}

void appendFixed3(std::string &out, float value)
{
    const double thousandths = static_cast<double>(value) * 1000.0; // exact: 24 + 10 bits
    if (!std::isfinite(thousandths) || std::fabs(thousandths) >= 1e15) {
        out += formatCLocale("%.3f", static_cast<double>(value));
        return;
    }
    const long long rounded = std::llabs(static_cast<long long>(std::nearbyint(thousandths)));
    char text[32];
    char *end = text + sizeof text;
    const int fraction = static_cast<int>(rounded % 1000);
    *--end = static_cast<char>('0' + fraction % 10);
    *--end = static_cast<char>('0' + fraction / 10 % 10);
    *--end = static_cast<char>('0' + fraction / 100);
    *--end = '.';
    char *begin = decimalEndingAt(end, rounded / 1000);
    if (std::signbit(value))
        *--begin = '-'; // printf keeps the sign of values that round to zero
    out.append(begin, static_cast<std::size_t>(text + sizeof text - begin));
}
