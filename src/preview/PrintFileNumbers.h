#pragma once
// Numbers of print-file text, read as strtod and strtol read them in the C
// locale, whatever the user's locale: a fast exact path for plain decimals,
// the C library for anything else.
#include <string>

namespace PrintFileNumbers {

// strtod over [begin, end): leading white space skipped, reading stops at the
// first character that does not belong to the number, 0 when there is none.
double parseDouble(const char *begin, const char *end);
// strtol base 10 over [begin, end), clamped to the int range.
int parseInt(const char *begin, const char *end);

// A double as a float when both are finite.
bool finiteFloat(double value, float &out);
// A double truncated toward zero, clamped to the int range (NaN gives 0).
int truncatedInt(double value);

} // namespace PrintFileNumbers
