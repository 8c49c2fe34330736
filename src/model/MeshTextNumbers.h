#pragma once

#include <cstddef>

// Number conversions for the model file readers, independent of the user's locale.
namespace MeshTextNumbers {

// Narrows to float without undefined behaviour: values beyond the float range
// become infinities of the same sign.
float ToFloat(double value);

// The text read as a decimal integer; false when the whole text is not one or
// it does not fit in 64 bits.
bool ParseInteger(const char *begin, const char *end, long long &value);

} // namespace MeshTextNumbers
