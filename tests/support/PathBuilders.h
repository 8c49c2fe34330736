#pragma once
// Integer outlines built in code, shared by the tests and the benchmarks (so
// free of any test framework).
#include <polyclipping/clipper.hpp>

#include <cmath>

namespace pathbuilders {

// A regular n-gon of radius r around (cx, cy), counter-clockwise unless asked.
inline ClipperLib::Path circle(ClipperLib::cInt cx, ClipperLib::cInt cy, double r, int n, bool clockwise)
{
    ClipperLib::Path p;
    for (int i = 0; i < n; ++i) {
        const double a = (clockwise ? -1.0 : 1.0) * 2.0 * 3.141592653589793 * i / n;
        p.emplace_back(cx + ClipperLib::cInt(r * std::cos(a)), cy + ClipperLib::cInt(r * std::sin(a)));
    }
    return p;
}

} // namespace pathbuilders
