/*
 * Turns the section segments of a plane cut into cap polygons and then into triangles.
 * BuildPolyWithHoles chains the segments, splits the paths into simple loops and sorts these by
 * the sign of their area into outlines and holes. TriangulatePolygon later merges one such polygon
 * into strictly simple parts and triangulates each. The helpers around Clipper test the coordinate
 * range first, because Clipper throws on coordinates it cannot handle.
 */
#include "model/CutCapPolygons.h"

#include "model/CutSection.h"
#include "model/PolygonTriangulation.h"
#include "standard/PolygonRange.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// Loops of this area or less (in 1e-12 mm^2, that is 0.16 mm^2) are noise.
constexpr double kMinCapArea = 1.6e11;

using PointKey = std::pair<ClipperLib::cInt, ClipperLib::cInt>;

// A chained path made into simple loops: a point repeated right after itself
// (or the last point repeating the first) is kept once, and a path that comes
// back to one of its points (a section touching itself, or an open chain
// whose ends meet) is split there into the loops it runs around. Loops keep
// the path's direction; fewer than three points enclose nothing.
void appendSimpleLoops(const ClipperLib::Path &path, ClipperLib::Paths &out)
{
    ClipperLib::Path loop;
    // Must match loop at all times: each point in loop has one entry here, holding its index.
    std::map<PointKey, std::size_t> position; // point of loop -> its index
    // Hands on the loop from index from to the end and keeps the first keep points.
    auto closeLoop = [&](std::size_t from, std::size_t keep) {
        // For A B C D B E the second B calls closeLoop(1, 2): B C D goes out, A B stays, and the
        // path ends as A B E.
        if (loop.size() - from >= 3)
            out.emplace_back(loop.begin() + static_cast<std::ptrdiff_t>(from), loop.end());
        // Dropped points must leave the map too, or a later visit would find an index that no
        // longer belongs to them.
        for (std::size_t i = keep; i < loop.size(); ++i)
            position.erase({loop[i].X, loop[i].Y});
        loop.resize(keep);
    };
    for (const ClipperLib::IntPoint &p : path) {
        const auto seen = position.find({p.X, p.Y});
        // A point repeated right after itself also lands here: the loop from it has one point, so
        // nothing is handed on and nothing is dropped.
        if (seen != position.end())
            closeLoop(seen->second, seen->second + 1); // the loop from the earlier visit back to p
        else {
            position.emplace(PointKey(p.X, p.Y), loop.size());
            loop.push_back(p);
        }
    }
    // Hands on what is left. When the last point repeated the first, the loop already went out and
    // only a single point remains, which is discarded.
    closeLoop(0, 0);
}

} // namespace

bool compareWithVectorSize(const ClipperLib::Path &a, const ClipperLib::Path &b) { return a.size() > b.size(); }

// An empty result means either that nothing of subject is left or that a path failed the range
// test, so callers must tell the two apart themselves.
ClipperLib::Paths PolyDifference1(const ClipperLib::Path &subject, const ClipperLib::Path &clip)
{
    ClipperLib::Paths solution;
    if (!IsPathInRange(subject) || !IsPathInRange(clip))
        return solution;
    ClipperLib::Clipper clipper;
    clipper.AddPath(subject, ClipperLib::ptSubject, true);
    clipper.AddPath(clip, ClipperLib::ptClip, true);
    clipper.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return solution;
}

bool InsidePolygon1(const ClipperLib::Path &inner, const ClipperLib::Path &outer)
{
    // Without this test a path out of range would give an empty difference and pass for inside.
    if (!IsPathInRange(inner) || !IsPathInRange(outer))
        return false;
    return PolyDifference1(inner, outer).empty();
}

// Contours alternate by depth in the tree: the children of an outline are its holes, and their
// children are islands. Each island becomes an entry of its own, so the recursion goes down two
// levels at a time. Appends to out, whereas PolyTreeToPolyWithHoles1 clears it first.
void AddPolyNodeToPolyWithHoles1(ClipperLib::PolyNode &node, std::vector<PolygonWithHoles1> &out)
{
    PolygonWithHoles1 entry;
    entry.outline = node.Contour;
    for (ClipperLib::PolyNode *child : node.Childs)
        entry.holes.push_back(child->Contour);
    out.push_back(std::move(entry));
    for (ClipperLib::PolyNode *child : node.Childs)
        for (ClipperLib::PolyNode *island : child->Childs)
            AddPolyNodeToPolyWithHoles1(*island, out);
}

void PolyTreeToPolyWithHoles1(ClipperLib::PolyTree &tree, std::vector<PolygonWithHoles1> &out)
{
    out.clear();
    for (ClipperLib::PolyNode *node : tree.Childs)
        AddPolyNodeToPolyWithHoles1(*node, out);
}

void poly_union1(const ClipperLib::Paths &a, const ClipperLib::Paths &b, std::vector<PolygonWithHoles1> &out)
{
    if (!ArePathsInRange(a) || !ArePathsInRange(b)) {
        out.clear();
        return;
    }
    ClipperLib::Clipper clipper;
    // Both sets go in as subjects. Under the non-zero rule a hole running against its outline
    // brings the winding to 0 and stays open.
    clipper.AddPaths(a, ClipperLib::ptSubject, true);
    clipper.AddPaths(b, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    PolyTreeToPolyWithHoles1(tree, out);
}

void Simplify_Polygons1(const ClipperLib::Paths &in, ClipperLib::Paths &out, bool strict)
{
    if (!ArePathsInRange(in)) {
        out.clear();
        return;
    }
    if (!strict) {
        ClipperLib::SimplifyPolygons(in, out, ClipperLib::pftNonZero);
        return;
    }
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    // Keeps vertices in the middle of straight edges, which Clipper would otherwise remove.
    clipper.PreserveCollinear(true);
    clipper.AddPaths(in, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

void Simplify_PolygonsWithHoles1(const ClipperLib::Paths &in, std::vector<PolygonWithHoles1> &out, bool strict)
{
    if (!ArePathsInRange(in)) {
        out.clear();
        return;
    }
    if (!strict) {
        ClipperLib::Paths simple;
        Simplify_Polygons1(in, simple, false);
        // The simplified paths are flat, so a second union with an empty set is needed to get the
        // nesting of holes as a tree.
        poly_union1(simple, ClipperLib::Paths(), out);
        return;
    }
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.PreserveCollinear(true);
    clipper.AddPaths(in, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    PolyTreeToPolyWithHoles1(tree, out);
}

void BuildPolyWithHoles(std::vector<IntersectLine> &lines, std::vector<PolygonWithHoles1> &out, const int &vertexCount,
                        const int &faceCount)
{
    ClipperLib::Paths chained;
    BuildPolygons(lines, chained, vertexCount, faceCount);
    ClipperLib::Paths paths;
    for (const ClipperLib::Path &path : chained)
        if (IsPathInRange(path))
            appendSimpleLoops(path, paths);
    if (paths.empty())
        return;
    // Stable, so that paths of equal size keep their chaining order.
    std::stable_sort(paths.begin(), paths.end(), compareWithVectorSize);

    // The caller's list may already hold polygons. Holes are matched only with outlines added from
    // this index on.
    const std::size_t firstNew = out.size();
    ClipperLib::Paths holes;
    for (const ClipperLib::Path &path : paths) {
        const double area = ClipperLib::Area(path);
        // A square of 0.4 mm has 400000 * 400000 = 1.6e11 and is still dropped.
        if (std::fabs(area) <= kMinCapArea)
            continue;
        // Area is positive for counter-clockwise loops, which is how outlines run with material on
        // their left. Holes wait in a list until all outlines are known, since the sort by point
        // count may put a hole first.
        if (area > 0)
            out.push_back({path, {}});
        else
            holes.push_back(path);
    }
    for (const ClipperLib::Path &hole : holes) {
        std::size_t best = out.size();
        double bestArea = 0.0;
        for (std::size_t i = firstNew; i < out.size(); ++i) {
            if (!InsidePolygon1(hole, out[i].outline))
                continue;
            const double area = ClipperLib::Area(out[i].outline);
            // The smallest outline around the hole wins: a hole in an island of 4 mm^2 that itself
            // lies within an outline of 100 mm^2 goes to the island.
            if (best == out.size() || area < bestArea) {
                best = i;
                bestArea = area;
            }
        }
        if (best != out.size())
            out[best].holes.push_back(hole);
    }
}

void TriangulatePolygon(const PolygonWithHoles1 &polygon, ClipperLib::Paths &out)
{
    ClipperLib::Paths set;
    set.push_back(polygon.outline);
    set.insert(set.end(), polygon.holes.begin(), polygon.holes.end());
    std::vector<PolygonWithHoles1> simple;
    // The strict union splits an outline that touches itself and works in holes that touch or
    // overlap, so one polygon may give several parts.
    Simplify_PolygonsWithHoles1(set, simple, true);
    for (const PolygonWithHoles1 &part : simple)
        TriangulatePolygonWithHoles(part.outline, part.holes, out);
}
