#pragma once

#include <cstddef>

// Number parsing for the model file readers, independent of the user's locale.
namespace MeshTextNumbers {

// The text read as a decimal number with a point as the decimal separator
// (exponent forms accepted); 0 when the whole text is not a number.
double ParseDecimal(const char *begin, const char *end);

// Narrows to float without undefined behaviour: values beyond the float range
// become infinities of the same sign.
float ToFloat(double value);

// The text read as a decimal integer; false when the whole text is not one or
// it does not fit in 64 bits.
bool ParseInteger(const char *begin, const char *end, long long &value);

} // namespace MeshTextNumbers
