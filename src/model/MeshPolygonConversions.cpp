/*
 * Flattens Clipper's nested result tree into a plain list of polygons with holes, tests points
 * against a path, and turns float positions into Clipper's integer points. The tree walk relies on
 * levels alternating between outlines and holes, so it steps down two levels at a time.
 */
#include "model/MeshPolygonConversions.h"

#include <cmath>
#include <limits>

void AddPolyNodeToPolyWithHoles(ClipperLib::PolyNode &node, std::vector<PolygonWithHoles> &out)
{
    PolygonWithHoles polygon;
    polygon.outline = node.Contour;
    for (ClipperLib::PolyNode *hole : node.Childs)
        polygon.holes.push_back(hole->Contour);
    out.push_back(std::move(polygon));
    // The children of a hole are outlines again, so each starts its own polygon, placed after the
    // one that surrounds it.
    for (ClipperLib::PolyNode *hole : node.Childs) {
        for (ClipperLib::PolyNode *island : hole->Childs)
            AddPolyNodeToPolyWithHoles(*island, out);
    }
}

void PolyTreeToPolyWithHoles(ClipperLib::PolyTree &tree, std::vector<PolygonWithHoles> &out)
{
    out.clear();
    for (ClipperLib::PolyNode *node : tree.Childs)
        AddPolyNodeToPolyWithHoles(*node, out);
}

bool PolygonContainPt(const ClipperLib::Path &path, const ClipperLib::IntPoint &point)
{
    if (path.empty())
        return false;
    bool inside = false;
    for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
        const ClipperLib::IntPoint &p = path[i];
        const ClipperLib::IntPoint &q = path[j];
        // An edge counts only when exactly one end lies above the point's Y, so a shared corner is
        // not counted twice and horizontal edges are skipped.
        if ((point.Y < p.Y) != (point.Y < q.Y)) {
            // Differences in double: the coordinates may span the whole 64-bit range.
            const double x = (static_cast<double>(q.X) - static_cast<double>(p.X)) *
                                 (static_cast<double>(point.Y) - static_cast<double>(p.Y)) /
                                 (static_cast<double>(q.Y) - static_cast<double>(p.Y)) +
                             static_cast<double>(p.X);
            // Only crossings to the right toggle. For a square from 0 to 10 and the point (5, 5),
            // x = 10 toggles and x = 0 does not, so the point is inside.
            if (x > static_cast<double>(point.X))
                inside = !inside;
        }
    }
    return inside;
}

namespace {

ClipperLib::cInt scaledTruncated(float v)
{
    const float scaled = v * 100000.0f;
    if (std::isnan(scaled))
        return 0;
    // Out-of-range values saturate instead of overflowing the conversion.
    if (scaled >= 9.2233720368547758e18f)
        return std::numeric_limits<ClipperLib::cInt>::max();
    if (scaled <= -9.2233720368547758e18f)
        return std::numeric_limits<ClipperLib::cInt>::min();
    return static_cast<ClipperLib::cInt>(scaled);
}

} // namespace

ClipperLib::IntPoint GetScaledIntPt(const Vector3D<float> &v)
{
    return ClipperLib::IntPoint(scaledTruncated(v.x), scaledTruncated(v.y));
}
