#pragma once
// Visits the paths of a set in order and keeps or erases each in one pass.
#include <polyclipping/clipper.hpp>
#include <utility>

enum class PathVerdict
{
    Keep,
    Erase,
    Stop
};

// `visit` decides for each path; Stop keeps that path and every later one untouched.
template <typename Visit>
void compactPaths(ClipperLib::Paths &polys, Visit visit)
{
    size_t write = 0;
    size_t read = 0;
    const size_t n = polys.size();
    for (; read < n; ++read) {
        const PathVerdict verdict = visit(polys[read]);
        if (verdict == PathVerdict::Stop)
            break;
        if (verdict == PathVerdict::Keep) {
            if (write != read)
                polys[write] = std::move(polys[read]);
            ++write;
        }
    }
    for (; read < n; ++read, ++write)
        if (write != read)
            polys[write] = std::move(polys[read]);
    polys.resize(write);
}
