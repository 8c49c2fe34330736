/*
 * Clips open lines against closed polygons through one helper that checks coordinate ranges, runs
 * the library and flattens its tree. The public calls differ in the operation they ask for and in
 * whether they hand out the pieces or test for emptiness.
 */
#include "PolylineClip.h"
#include "PolygonRange.h"

using ClipperLib::Path;
using ClipperLib::Paths;

namespace {
// Returns false when it refuses the input. `out` is cleared before the inputs are read, so it must
// not be the same object as either.
bool clipLines(ClipperLib::ClipType type, const Paths &lines, const Paths &polys, Paths &out)
{
    out.clear();
    if (!ArePathsInRange(lines) || !ArePathsInRange(polys))
        return false;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(lines, ClipperLib::ptSubject, false);
    clipper.AddPaths(polys, ClipperLib::ptClip, true);
    // Clipper throws when open paths are executed into a plain path list, so a tree is needed.
    ClipperLib::PolyTree tree;
    clipper.Execute(type, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::PolyTreeToPaths(tree, out);
    return true;
}
} // namespace

Paths PolyDifferenceSubjectLines(const Paths &lines, const Paths &polys)
{
    Paths out;
    clipLines(ClipperLib::ctDifference, lines, polys, out);
    return out;
}

bool PolysContainLines(const Paths &polys, const Paths &lines)
{
    Paths out;
    // Refused input also leaves `out` empty, which would otherwise read as contained.
    if (!clipLines(ClipperLib::ctDifference, lines, polys, out))
        return false;
    return out.empty();
}

bool PolysContainLines(const Paths &polys, const Path &line) { return PolysContainLines(polys, Paths{line}); }

void PolyIntersectionSubjectLines(const Paths &lines, const Paths &polys, Paths &out)
{
    clipLines(ClipperLib::ctIntersection, lines, polys, out);
}

bool PolysIntersectionLines(const Paths &polys, const Paths &lines)
{
    Paths out;
    clipLines(ClipperLib::ctIntersection, lines, polys, out);
    return !out.empty();
}

bool PolysIntersectionLines(const Paths &polys, const Path &line) { return PolysIntersectionLines(polys, Paths{line}); }
