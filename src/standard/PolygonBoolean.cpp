/*
 * Runs union, difference and intersection of closed polygons through Clipper. The public overloads
 * wrap single paths into sets and hand them to one of two helpers, which check both operands'
 * range before loading a fresh Clipper object. A rejected input therefore looks the same as a
 * result with no area.
 */
#include "PolygonBoolean.h"
#include "PolygonRange.h"

using ClipperLib::Path;
using ClipperLib::Paths;

namespace {
Paths unite(const Paths &a, const Paths &b)
{
    Paths result;
    if (!ArePathsInRange(a) || !ArePathsInRange(b))
        return result;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    // Both sets are subjects, so their windings add up: overlaps of equally wound paths stay
    // filled, while an outline (+1) and its oppositely wound hole (-1) cancel to 0.
    clipper.AddPaths(b, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return result;
}

Paths clipEvenOdd(ClipperLib::ClipType type, const Paths &subject, const Paths &clip)
{
    Paths result;
    if (!ArePathsInRange(subject) || !ArePathsInRange(clip))
        return result;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    // Under even-odd filling, a path nested in another of the same set is a hole whichever way it
    // winds.
    clipper.Execute(type, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return result;
}
} // namespace

Paths PolyUnion(const Paths &a, const Paths &b) { return unite(a, b); }
Paths PolyUnion(const Paths &a, const Path &b) { return unite(a, Paths{b}); }
Paths PolyUnion(const Path &a, const Path &b) { return unite(Paths{a}, Paths{b}); }

Paths PolyDifference(const Paths &subject, const Paths &clip)
{
    return clipEvenOdd(ClipperLib::ctDifference, subject, clip);
}
Paths PolyDifference(const Path &subject, const Paths &clip)
{
    return clipEvenOdd(ClipperLib::ctDifference, Paths{subject}, clip);
}
Paths PolyDifference(const Path &subject, const Path &clip)
{
    return clipEvenOdd(ClipperLib::ctDifference, Paths{subject}, Paths{clip});
}

Paths PolyIntersection(const Paths &subject, const Paths &clip)
{
    return clipEvenOdd(ClipperLib::ctIntersection, subject, clip);
}
Paths PolyIntersection(const Paths &subject, const Path &clip)
{
    return clipEvenOdd(ClipperLib::ctIntersection, subject, Paths{clip});
}
Paths PolyIntersection(const Path &subject, const Path &clip)
{
    return clipEvenOdd(ClipperLib::ctIntersection, Paths{subject}, Paths{clip});
}

bool InsidePolygon(const Path &a, const Path &b)
{
    // Needed before the difference, since a range failure there also returns an empty set and
    // would read as containment.
    if (!IsPathInRange(a) || !IsPathInRange(b))
        return false;
    // Shared edges leave no area behind, so a path equal to b counts as inside.
    return PolyDifference(a, b).empty();
}
