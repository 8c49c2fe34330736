#pragma once
// Orderings the slicing routines sort with.
#include "standard/Vector2D.h"

// Ascending order of scan-line crossings.
inline bool compare_int64_t(const long long &a, const long long &b) { return a < b; }
