/*
 * Number conversions that handle out-of-range input explicitly, by infinities for floats and by a
 * false result for integers.
 */
#include "model/MeshTextNumbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace MeshTextNumbers {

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
    // from_chars rejects a leading plus, so one is skipped here. With "+-5" or "++5" it stays in
    // place and the parse fails, as it does for a lone "+".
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
