#include "slice/FixedPointText.h"

#include "slice/CNumberFormat.h"

#include <cmath>

void appendDecimal(std::string &out, long long value)
{
    char digits[24];
    int n = 0;
    // Works on the negative side so that the lowest value needs no special case.
    long long rest = value < 0 ? value : -value;
    do {
        digits[n++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0)
        out += '-';
    while (n > 0)
        out += digits[--n];
}

void appendFixed3(std::string &out, float value)
{
    const double thousandths = static_cast<double>(value) * 1000.0; // exact: 24 + 10 bits
    if (!std::isfinite(thousandths) || std::fabs(thousandths) >= 1e15) {
        out += formatCLocale("%.3f", static_cast<double>(value));
        return;
    }
    const long long rounded = std::llabs(static_cast<long long>(std::nearbyint(thousandths)));
    if (std::signbit(value))
        out += '-'; // printf keeps the sign of values that round to zero
    appendDecimal(out, rounded / 1000);
    out += '.';
    const int fraction = static_cast<int>(rounded % 1000);
    out += static_cast<char>('0' + fraction / 100);
    out += static_cast<char>('0' + fraction / 10 % 10);
    out += static_cast<char>('0' + fraction % 10);
}
