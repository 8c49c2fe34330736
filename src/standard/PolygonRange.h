#pragma once
// Coordinate limits of the polygon toolkit. The clipping library throws on
// coordinates near 2^62; offsets may push points out by several times their
// distance, and the offsetter works in doubles. Inputs beyond +-2^52 (about
// 4.5 million km in micrometres) are refused before the library sees them.
#include <polyclipping/clipper.hpp>

constexpr ClipperLib::cInt kPolygonCoordLimit = ClipperLib::cInt(1) << 52;

inline bool IsPointInRange(const ClipperLib::IntPoint &p)
{
    return p.X >= -kPolygonCoordLimit && p.X <= kPolygonCoordLimit && p.Y >= -kPolygonCoordLimit &&
           p.Y <= kPolygonCoordLimit;
}

inline bool IsPathInRange(const ClipperLib::Path &path)
{
    for (const ClipperLib::IntPoint &p : path)
        if (!IsPointInRange(p))
            return false;
    return true;
}

inline bool ArePathsInRange(const ClipperLib::Paths &paths)
{
    for (const ClipperLib::Path &path : paths)
        if (!IsPathInRange(path))
            return false;
    return true;
}

// Offset distances obey the same limit (also refuses NaN).
inline bool IsDistanceInRange(double d)
{
    return d >= -static_cast<double>(kPolygonCoordLimit) && d <= static_cast<double>(kPolygonCoordLimit);
}
