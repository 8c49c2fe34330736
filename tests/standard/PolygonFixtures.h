#pragma once
// Small shapes and a slicing-run guard for the polygon toolkit tests.
#include "standard/SliceRunFlag.h"
#include <algorithm>
#include <polyclipping/clipper.hpp>

// Counter-clockwise axis-aligned rectangle.
inline ClipperLib::Path rect(long long x, long long y, long long w, long long h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

inline ClipperLib::Path reversed(ClipperLib::Path p)
{
    std::reverse(p.begin(), p.end());
    return p;
}

// Raises the keep-running flag for the scope, as a slicing run would.
struct SliceRunning
{
    bool previous;
    SliceRunning() : previous(SliceRunFlag::sliceFlag.exchange(true)) {}
    ~SliceRunning() { SliceRunFlag::sliceFlag = previous; }
};

// Clears the flag for the scope.
struct SliceStopped
{
    bool previous;
    SliceStopped() : previous(SliceRunFlag::sliceFlag.exchange(false)) {}
    ~SliceStopped() { SliceRunFlag::sliceFlag = previous; }
};

// Bounding box size and position of a path set, for shape checks.
struct Box
{
    long long minX, minY, maxX, maxY;
    bool operator==(const Box &o) const { return minX == o.minX && minY == o.minY && maxX == o.maxX && maxY == o.maxY; }
};

inline Box boxOf(const ClipperLib::Paths &paths)
{
    Box b{0, 0, 0, 0};
    bool first = true;
    for (const auto &path : paths)
        for (const auto &p : path) {
            if (first) {
                b = {p.X, p.Y, p.X, p.Y};
                first = false;
            }
            b.minX = std::min(b.minX, (long long)p.X);
            b.minY = std::min(b.minY, (long long)p.Y);
            b.maxX = std::max(b.maxX, (long long)p.X);
            b.maxY = std::max(b.maxY, (long long)p.Y);
        }
    return b;
}

inline double totalArea(const ClipperLib::Paths &paths)
{
    double a = 0;
    for (const auto &p : paths)
        a += ClipperLib::Area(p);
    return a;
}
