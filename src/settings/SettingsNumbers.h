#pragma once
#include <cfloat>
#include <cmath>

// A parsed number stored in a float setting: values a float cannot hold
// (not finite, or beyond its range) read as 0 like any other bad number.
inline float toSettingFloat(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX))
        return 0.0f;
    return static_cast<float>(value);
}
