/*
 * Splits a polygon set into separate parts, each an outline with its direct holes. Clipper unites
 * the input into a tree whose levels alternate between outlines and holes, and a recursive walk
 * turns that tree into parts. The walk polls the slicing flag, so a stopped run leaves only the
 * parts finished so far.
 */
#include "PolygonParts.h"
#include "PolygonRange.h"
#include "SliceRunFlag.h"

using ClipperLib::Paths;

namespace {
bool uniteIntoTree(const Paths &polys, bool nonZero, ClipperLib::PolyTree &tree)
{
    if (!ArePathsInRange(polys))
        return false;
    const ClipperLib::PolyFillType fill = nonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(polys, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, tree, fill, fill);
    return true;
}
} // namespace

std::vector<Paths> PolyIntoParts(const Paths &polys, bool nonZero)
{
    std::vector<Paths> parts;
    PolyIntoParts(polys, parts, nonZero);
    return parts;
}

void PolyIntoParts(const Paths &polys, std::vector<Paths> &parts, bool nonZero)
{
    // Cleared before the range check, so rejected input leaves no old parts behind.
    parts.clear();
    ClipperLib::PolyTree tree;
    if (!uniteIntoTree(polys, nonZero, tree))
        return;
    processPolyTreeNode(tree, parts);
}

void processPolyTreeNode(const ClipperLib::PolyNode &node, std::vector<Paths> &parts)
{
    if (!SliceRunFlag::sliceFlag)
        return;
    for (const ClipperLib::PolyNode *outer : node.Childs) {
        if (!SliceRunFlag::sliceFlag)
            return;
        // The outline goes first and its holes follow, the order the point-in-polygon test for
        // sets expects.
        Paths part{outer->Contour};
        for (const ClipperLib::PolyNode *hole : outer->Childs) {
            if (!SliceRunFlag::sliceFlag)
                return;
            part.push_back(hole->Contour);
            // A hole's children are islands, which become parts of their own. They are appended
            // before the part around them: a ring with an island yields the island first, then the
            // ring.
            processPolyTreeNode(*hole, parts);
        }
        parts.push_back(std::move(part));
    }
}

Paths GetPolysWithoutHole(const Paths &polys, bool nonZero)
{
    Paths result;
    ClipperLib::PolyTree tree;
    if (!uniteIntoTree(polys, nonZero, tree))
        return result;
    // Takes top-level outlines only, so islands lying inside holes are left out along with the
    // holes.
    for (const ClipperLib::PolyNode *outer : tree.Childs)
        result.push_back(outer->Contour);
    return result;
}
