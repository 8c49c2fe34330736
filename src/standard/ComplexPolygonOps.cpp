/*
 * Groups flat path sets into outlines with holes and offsets them at a finer scale, using Clipper
 * for the geometry. Offsets check the range, scale a copy up, work on it and scale it back, so
 * rounding to whole input units comes last. Unions and differences produce a PolyTree, whose
 * levels alternate between outlines and holes, and PolyTreeToComplexPolygon flattens it into the
 * list.
 */
#include "ComplexPolygonOps.h"
#include "PolygonMeasures.h"
#include "PolygonOffset.h"
#include "PolygonRange.h"

using ClipperLib::Paths;

namespace {
// The two factors are reciprocals, so scaling up and then down returns to input units.
const double kFineScale = 100000.0;
const double kCoarseScale = 0.00001;
// Largest coordinate (or distance) that stays in range once scaled up.
const long long kFineLimit = kPolygonCoordLimit / 100000;

bool fitsFine(const Paths &polys)
{
    for (const ClipperLib::Path &path : polys)
        for (const ClipperLib::IntPoint &p : path)
            if (p.X < -kFineLimit || p.X > kFineLimit || p.Y < -kFineLimit || p.Y > kFineLimit)
                return false;
    return true;
}

// Checked on both sides because a negative distance shrinks the polygons.
bool distanceFitsFine(long long d) { return d >= -kFineLimit && d <= kFineLimit; }

// Clear drops the paths of the previous run but keeps the offsetter's settings, so one object can
// serve successive offsets. Shrinking may leave paths empty.
void offsetInPlace(ClipperLib::ClipperOffset &offsetter, Paths &paths, double delta)
{
    offsetter.Clear();
    offsetter.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    Paths result;
    offsetter.Execute(result, delta);
    paths.swap(result);
}
} // namespace

// A ring with an island in its hole yields two entries: the ring with one hole, then the island as
// an outline of its own.
void AddPolyNodeToComplexPolygon(const ClipperLib::PolyNode &node, ComplexPolygons &list)
{
    // The list may grow during the recursion: reach the new entry by position.
    const size_t position = list.polygons.size();
    list.polygons.emplace_back();
    list.polygons[position].outline = node.Contour;
    list.polygons[position].holes.resize(node.Childs.size());
    for (size_t i = 0; i < node.Childs.size(); ++i) {
        const ClipperLib::PolyNode *hole = node.Childs[i];
        list.polygons[position].holes[i] = hole->Contour;
        for (const ClipperLib::PolyNode *island : hole->Childs)
            AddPolyNodeToComplexPolygon(*island, list);
    }
}

void PolyTreeToComplexPolygon(const ClipperLib::PolyTree &tree, ComplexPolygons &list)
{
    list.polygons.clear();
    for (const ClipperLib::PolyNode *outer : tree.Childs)
        AddPolyNodeToComplexPolygon(*outer, list);
}

void PolygonToComplexPolygon(const Paths &polys, ComplexPolygons &list)
{
    list.polygons.clear();
    // Clipper throws on coordinates outside its range; such input leaves the list empty instead.
    if (!ArePathsInRange(polys))
        return;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(polys, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    // Even-odd makes a contour nested in another a hole whatever its winding.
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    PolyTreeToComplexPolygon(tree, list);
}

void PolyOffset2(const Paths &polys, long long distance1, long long distance2, Paths &out)
{
    if (!fitsFine(polys) || !distanceFitsFine(distance1) || !distanceFitsFine(distance2)) {
        out.clear();
        return;
    }
    // Working on a copy allows out to be the same object as polys.
    Paths work = polys;
    ScalePolygon(work, kFineScale);
    // The mitre limit of 2 squares off corners that would reach further than twice the distance.
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    offsetInPlace(offsetter, work, static_cast<double>(distance1) * kFineScale);
    // Starts from the first result, still at fine scale. Distances -200 and 200 remove strips
    // narrower than 400 units and grow the rest back.
    offsetInPlace(offsetter, work, static_cast<double>(distance2) * kFineScale);
    ScalePolygon(work, kCoarseScale);
    out.swap(work);
}

void PolyOffsetScale(const Paths &polys, long long distance, Paths &out)
{
    if (!fitsFine(polys) || !distanceFitsFine(distance)) {
        out.clear();
        return;
    }
    Paths work = polys;
    ScalePolygon(work, kFineScale);
    ClipperLib::ClipperOffset offsetter(2.0, 0.25);
    offsetInPlace(offsetter, work, static_cast<double>(distance) * kFineScale);
    ScalePolygon(work, kCoarseScale);
    out.swap(work);
}

void PolyOffsetComplexPolygon2(const Paths &polys, long long distance1, long long distance2, ComplexPolygons &list)
{
    Paths offset;
    PolyOffset2(polys, distance1, distance2, offset);
    // Input rejected by PolyOffset2 arrives here as an empty set and gives an empty list.
    PolygonToComplexPolygon(offset, list);
}

void PolyDifferenceComplexPolygon(const Paths &subject, const Paths &clip, ComplexPolygons &list, bool margin)
{
    list.polygons.clear();
    if (!ArePathsInRange(subject) || !ArePathsInRange(clip))
        return;
    Paths clipSet = clip;
    if (margin) {
        // Only the clip gets scaled, so only it must meet the tighter limit.
        if (!fitsFine(clip))
            return;
        ScalePolygon(clipSet, kFineScale);
        // 1000000 fine units are 10 input units, enough to carry the clip past edges it shares
        // with the subject.
        clipSet = PolyOffset(clipSet, 1000000);
        ScalePolygon(clipSet, kCoarseScale);
    }
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clipSet, ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    // With non-zero filling, overlapping paths of the same winding count as one solid area rather
    // than cancelling out.
    clipper.Execute(ClipperLib::ctDifference, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    PolyTreeToComplexPolygon(tree, list);
}
