/*
 * Grows or shrinks paths through ClipperOffset, treating them as closed polygons or as open lines
 * with butt ends. All offsets pass through offsetPaths, which checks coordinates and distance
 * first. The safe variants run two offsets in a row, so detail lost in the first is not restored
 * by the second.
 */
#include "PolygonOffset.h"
#include "PolygonBoolean.h"
#include "PolygonRange.h"

using ClipperLib::Path;
using ClipperLib::Paths;

namespace {
const double kMiterLimit = 2.0;
const double kArcTolerance = 0.25;

Paths offsetPaths(const Paths &polys, long long distance, ClipperLib::EndType endType)
{
    Paths result;
    if (!ArePathsInRange(polys) || !IsDistanceInRange(static_cast<double>(distance)))
        return result;
    ClipperLib::ClipperOffset offset(kMiterLimit, kArcTolerance);
    offset.AddPaths(polys, ClipperLib::jtMiter, endType);
    offset.Execute(result, static_cast<double>(distance));
    return result;
}

// The two offsets of the safe form; s is the sign, h the signed half width.
Paths safeOffset(const Paths &polys, int distance, int width, int &s, int &h)
{
    // A distance of 0 takes the negative sign, so the safe form then shrinks first.
    s = distance > 0 ? 1 : -1;
    h = s * (width / 2);
    // The two steps add up to distance. For distance -200 and width 400, h is -200, so first is
    // -380 and second is +180.
    const long long first = static_cast<long long>(distance) + h - 20LL * s;
    const long long second = -static_cast<long long>(h) + 20LL * s;
    return PolyOffset(PolyOffset(polys, first), second);
}
} // namespace

Paths PolyOffset(const Paths &polys, long long distance, bool)
{
    return offsetPaths(polys, distance, ClipperLib::etClosedPolygon);
}

Paths PolyOffset(const Path &poly, long long distance, bool)
{
    return offsetPaths(Paths{poly}, distance, ClipperLib::etClosedPolygon);
}

Paths OpenPolyOffset(const Path &line, long long distance, bool)
{
    return offsetPaths(Paths{line}, distance, ClipperLib::etOpenButt);
}

void PolyOffsetSafe(const Paths &polys, int distance, int width, Paths &out, bool safe)
{
    if (!safe) {
        out = PolyOffset(polys, distance);
        return;
    }
    int s, h;
    out = safeOffset(polys, distance, width, s, h);
}

void PolyOffsetSafe(const Paths &polys, int distance, int distance2, int width, Paths &out, Paths *extra, bool safe)
{
    if (!safe) {
        out = PolyOffset(polys, distance);
        return;
    }
    int s, h;
    Paths result = safeOffset(polys, distance, width, s, h);
    if (extra) {
        // With distance -200, width 400 and distance2 0, a is the safe result grown by 210 and b
        // the input shrunk by 10. The 10-unit margins make them overlap, so hairline strips do not
        // show up in the band.
        const Paths a = PolyOffset(result, -static_cast<long long>(h) - 10LL * s);
        const Paths b = PolyOffset(polys, static_cast<long long>(distance2) + 10LL * s);
        const Paths band = PolyDifference(b, a);
        extra->insert(extra->end(), band.begin(), band.end());
    }
    // Written last, so polys can still be read for b even if it is the same set as out.
    out.swap(result);
}
