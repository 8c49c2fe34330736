/*
 * Transforms path sets in place and measures them: bounding boxes, perimeters, areas and
 * centroids. The size-returning box functions build on those that deliver corners, and the
 * centroid falls back on the box when there is no usable area. Perimeters treat each path as
 * closed. Rotation depends on the slicing flag, which it reads once before touching any point, so
 * a set is never left half rotated.
 */
#include "PolygonMeasures.h"
#include "PointHelpers.h"
#include "SliceRunFlag.h"
#include "standard/TraceCategory.h"
#include <QDebug>
#include <cmath>
#include <limits>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

void releasePolygons(Paths *polys)
{
    // Swapping with a temporary hands the storage over to be freed, which clear() would not
    // promise. A null pointer is ignored.
    if (polys)
        Paths().swap(*polys);
}

void PolyRotate(Paths &polys, const double *m)
{
    if (polys.empty() || !SliceRunFlag::sliceFlag)
        return;
    for (Path &path : polys)
        for (IntPoint &p : path) {
            // Both coordinates are copied first, because the new Y still needs the old X.
            const double x = static_cast<double>(p.X), y = static_cast<double>(p.Y);
            p.X = static_cast<ClipperLib::cInt>(x * m[0] + y * m[1]);
            p.Y = static_cast<ClipperLib::cInt>(x * m[2] + y * m[3]);
        }
}

void ScalePolygon(Paths &polys, double factor)
{
    for (Path &path : polys)
        for (IntPoint &p : path) {
            // Truncates toward zero: 7 * 0.5 gives 3 and -7 * 0.5 gives -3.
            p.X = static_cast<ClipperLib::cInt>(p.X * factor);
            p.Y = static_cast<ClipperLib::cInt>(p.Y * factor);
        }
}

void PolyBoundingBox(const Path &path, IntPoint &minPt, IntPoint &maxPt)
{
    if (path.empty()) {
        minPt = IntPoint(0, 0);
        maxPt = IntPoint(0, 0);
        return;
    }
    minPt = maxPt = path.front();
    for (const IntPoint &p : path) {
        minPt.X = std::min(minPt.X, p.X);
        minPt.Y = std::min(minPt.Y, p.Y);
        maxPt.X = std::max(maxPt.X, p.X);
        maxPt.Y = std::max(maxPt.Y, p.Y);
    }
}

bool PolyBoundingBox(const Paths &polys, IntPoint &minPt, IntPoint &maxPt)
{
    if (polys.empty()) {
        minPt = IntPoint(0, 0);
        maxPt = IntPoint(0, 0);
        return false;
    }
    const ClipperLib::cInt big = std::numeric_limits<ClipperLib::cInt>::max();
    const ClipperLib::cInt small = std::numeric_limits<ClipperLib::cInt>::min();
    // Starts with an inverted box that the first point replaces. If every path is empty it stays
    // inverted and the result is false, so check the result before using the corners.
    minPt = IntPoint(big, big);
    maxPt = IntPoint(small, small);
    bool any = false;
    for (const Path &path : polys)
        for (const IntPoint &p : path) {
            any = true;
            minPt.X = std::min(minPt.X, p.X);
            minPt.Y = std::min(minPt.Y, p.Y);
            maxPt.X = std::max(maxPt.X, p.X);
            maxPt.Y = std::max(maxPt.Y, p.Y);
        }
    return any;
}

IntPoint PolyBoundingBox(const Path &path)
{
    IntPoint minPt, maxPt;
    PolyBoundingBox(path, minPt, maxPt);
    return IntPoint(maxPt.X - minPt.X, maxPt.Y - minPt.Y);
}

IntPoint PolyBoundingBox(const Paths &polys)
{
    IntPoint minPt, maxPt;
    // Without this check, a set of empty paths would subtract the inverted limits and overflow.
    if (!PolyBoundingBox(polys, minPt, maxPt))
        return IntPoint(0, 0);
    return IntPoint(maxPt.X - minPt.X, maxPt.Y - minPt.Y);
}

bool BoundingBoxCollision(const IntPoint &min1, const IntPoint &max1, const IntPoint &min2, const IntPoint &max2)
{
    // Boxes are apart only if a gap separates them on X or Y; >= lets shared edges and corners
    // count.
    return max1.X >= min2.X && max2.X >= min1.X && max1.Y >= min2.Y && max2.Y >= min1.Y;
}

long long PolyPerimeter(const Path &path)
{
    if (path.size() < 2)
        return 0;
    long long total = 0;
    // Starting at the last vertex includes the closing edge. A two-point path is thus counted
    // there and back: (0,0), (10,0) gives 20.
    IntPoint prev = path.back();
    for (const IntPoint &p : path) {
        // Each edge is truncated before summing, so the total can fall short by up to one unit per
        // edge.
        total += PtLength(PtDiffVector(p, prev));
        prev = p;
    }
    return total;
}

long long PolysPerimeter(const Paths &polys)
{
    long long total = 0;
    for (const Path &path : polys)
        total += PolyPerimeter(path);
    return total;
}

double PolyArea(const Paths &polys)
{
    double total = 0;
    for (const Path &path : polys) {
        // Taken per path, so holes add to the total: an outline of 100 with a hole of 20 gives
        // 120.
        total += std::fabs(ClipperLib::Area(path));
        qCDebug(lcTrace) << "totalArea" << total;
    }
    return total;
}

IntPoint GetMassCenterPt(const Path &path)
{
    if (path.empty())
        return IntPoint(0, 0);
    const double area = ClipperLib::Area(path);
    if (area == 0.0 || !std::isfinite(area)) {
        // No area to weigh by: the middle of the points' extent is still on the figure.
        IntPoint minPt, maxPt;
        PolyBoundingBox(path, minPt, maxPt);
        // Adding half the extent to the minimum avoids summing two large coordinates.
        return IntPoint(minPt.X + (maxPt.X - minPt.X) / 2, minPt.Y + (maxPt.Y - minPt.Y) / 2);
    }
    double sx = 0, sy = 0;
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const IntPoint &pi = path[i];
        const IntPoint &pj = path[i == 0 ? n - 1 : i - 1];
        // Twice the signed area of the triangle formed with the origin; it weighs this edge's
        // share of the centroid.
        const long long c = pj.X * pi.Y - pi.X * pj.Y;
        sx += static_cast<double>(pj.X + pi.X) * static_cast<double>(c);
        sy += static_cast<double>(pj.Y + pi.Y) * static_cast<double>(c);
    }
    // The sums and the area share their sign, so the winding direction cancels out. A square of
    // side 6 at the origin gives sx = 648, and 648 / 6 / 36 = 3.
    return IntPoint(static_cast<ClipperLib::cInt>(sx / 6 / area), static_cast<ClipperLib::cInt>(sy / 6 / area));
}
