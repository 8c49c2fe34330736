/*
 * Reroutes a straight travel around the boundary polygons it would cross. GetCombPath first pulls
 * ends lying outside the boundary inside, then works in a plane turned so that the travel runs
 * along +x, where each crossing is just an x value on one horizontal line. TestCollisionPolygon
 * writes that rotation and the turned ends into the CombInfo, so it has to run before the scan
 * that reads them. The crossed polygons are walked in order of entry, and further collision tests
 * then drop needless corners. While SliceRunFlag::sliceFlag is off, the three public functions
 * return false at once.
 */
#include "slice/TravelCombing.h"

#include "standard/PointHelpers.h"
#include "standard/PolygonLocate.h"
#include "standard/SliceRunFlag.h"

#include <climits>
#include <cmath>

namespace {

using ClipperLib::IntPoint;

IntPoint turn(const IntPoint &p, const double r[4])
{
    // r holds the matrix row by row. A travel from (0,0) to (0,1000) gives r = {0, 1, -1, 0},
    // which turns its end to (1000, 0). The casts drop fractions, so results are whole units.
    return IntPoint(static_cast<ClipperLib::cInt>(p.X * r[0] + p.Y * r[1]),
                    static_cast<ClipperLib::cInt>(p.X * r[2] + p.Y * r[3]));
}

IntPoint turnBack(const IntPoint &p, const double r[4])
{
    // Uses the transposed matrix, which is the inverse only because r is a pure rotation with rows
    // of length one.
    return IntPoint(static_cast<ClipperLib::cInt>(p.X * r[0] + p.Y * r[2]),
                    static_cast<ClipperLib::cInt>(p.X * r[1] + p.Y * r[3]));
}

// x where the edge a-b (turned) meets the line y, when its ends lie strictly
// on opposite sides of it.
bool crossingX(const IntPoint &a, const IntPoint &b, ClipperLib::cInt y, ClipperLib::cInt &x)
{
    // An end exactly on y fails both tests, so horizontal edges never reach the division below and
    // its divisor is never zero.
    if (!((a.Y < y && b.Y > y) || (a.Y > y && b.Y < y)))
        return false;
    // Multiplying before dividing keeps the fraction: a = (0,-10), b = (100,30), y = 0 gives 0 +
    // 100 * 10 / 40 = 25.
    x = a.X + (b.X - a.X) * (y - a.Y) / (b.Y - a.Y);
    return true;
}

} // namespace

bool TestCollisionPolygon(IntPoint from, IntPoint to, CombInfo &info)
{
    // The early returns leave the rotation and turned ends in info as the previous call set them.
    if (!SliceRunFlag::sliceFlag || !info.boundary || info.boundary->empty())
        return false;
    const double dx = static_cast<double>(to.X - from.X);
    const double dy = static_cast<double>(to.Y - from.Y);
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0)
        return false;
    info.rotation[0] = dx / length;
    info.rotation[1] = dy / length;
    info.rotation[2] = -dy / length;
    info.rotation[3] = dx / length;
    info.rotatedStart = turn(from, info.rotation);
    info.rotatedEnd = turn(to, info.rotation);
    const ClipperLib::cInt y = info.rotatedStart.Y;
    for (const ClipperLib::Path &poly : *info.boundary) {
        if (poly.empty())
            continue;
        // Starting from the last point makes the closing edge the first one tested.
        IntPoint prev = turn(poly.back(), info.rotation);
        for (const IntPoint &p : poly) {
            const IntPoint cur = turn(p, info.rotation);
            ClipperLib::cInt x = 0;
            // Strict bounds: a crossing exactly at either end of the travel is no collision, while
            // the scan in GetCombPath does count it.
            if (crossingX(prev, cur, y, x) && x > info.rotatedStart.X && x < info.rotatedEnd.X)
                return true;
            prev = cur;
        }
    }
    return false;
}

bool MoveInsidePolygon(IntPoint &point, int64_t distance, const ClipperLib::Paths &boundary)
{
    if (!SliceRunFlag::sliceFlag)
        return false;
    // The comparison below is strict, so an edge exactly 2000 units away is ignored and the first
    // of equally near edges wins.
    long long best = 4000000; // 2 mm, squared
    bool found = false;
    IntPoint candidate;
    for (const ClipperLib::Path &poly : boundary) {
        if (poly.empty())
            continue;
        IntPoint p0 = poly.back();
        for (const IntPoint &p1 : poly) {
            const IntPoint edge = PtDiffVector(p1, p0);
            const long long length = PtLength(edge);
            if (length > 0) {
                // Distance along the edge from p0 to the foot of the point, then held 10 units off
                // both corners: on an edge of 1000, a foot at 3 becomes 10 and one at 998 becomes
                // 990.
                long long t = PtDotVector(edge, PtDiffVector(point, p0)) / length;
                if (t < 10)
                    t = 10;
                if (t > length - 10)
                    t = length - 10;
                const IntPoint q(p0.X + edge.X * t / length, p0.Y + edge.Y * t / length);
                const long long d2 = PtSquare(PtDiffVector(q, point));
                if (d2 < best) {
                    best = d2;
                    // The shift is built from the edge's direction alone, not from the side the
                    // point is on, so the winding of the polygon decides where inside is.
                    candidate = PtAddVector(q, PtCrossZ(PtNormal(edge, distance)));
                    found = true;
                }
            }
            p0 = p1;
        }
    }
    // Written only after the loop, because every edge must be measured against the original point.
    if (found)
        point = candidate;
    return found;
}

bool GetCombPath(IntPoint from, IntPoint to, ClipperLib::Path &path, CombInfo &info)
{
    if (!SliceRunFlag::sliceFlag || !info.boundary)
        return false;
    // A hop this short goes straight: true, with nothing appended to path.
    if (WithInCube2D(PtDiffVector(to, from), 1500))
        return true;
    const ClipperLib::Paths &boundary = *info.boundary;

    bool fromMoved = false;
    if (!InsidePolygon(from, boundary)) {
        if (!MoveInsidePolygon(from, 100, boundary))
            return false;
        fromMoved = true;
        // The moved start becomes a route point because the travel really begins at the original
        // position.
        path.push_back(from);
    }
    bool toMoved = false;
    if (InsidePolygon(to, boundary)) {
        // The collision test stands first so that it runs even after a moved start; the scan below
        // needs the rotation it stores.
        if (!TestCollisionPolygon(from, to, info) && !fromMoved)
            return true;
    } else {
        if (!MoveInsidePolygon(to, 100, boundary))
            return false;
        toMoved = true;
        // Called for the rotation towards the moved target; the result does not matter here.
        TestCollisionPolygon(from, to, info);
    }

    // Where the travel line enters and leaves each boundary polygon.
    const std::size_t count = boundary.size();
    info.resize(count);
    const ClipperLib::cInt y = info.rotatedStart.Y;
    for (std::size_t k = 0; k < count; ++k) {
        // LLONG_MAX stays in place for a polygon the line never crosses, and the walk below skips
        // it.
        info.polyMinX[k] = LLONG_MAX;
        info.polyMaxX[k] = LLONG_MIN;
        const ClipperLib::Path &poly = boundary[k];
        if (poly.empty())
            continue;
        IntPoint prev = turn(poly.back(), info.rotation);
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const IntPoint cur = turn(poly[i], info.rotation);
            ClipperLib::cInt x = 0;
            if (crossingX(prev, cur, y, x) && x >= info.rotatedStart.X && x <= info.rotatedEnd.X) {
                if (x < info.polyMinX[k]) {
                    info.polyMinX[k] = x;
                    // The index names the end point of the crossed edge, which runs from i - 1 to
                    // i.
                    info.polyMinIndex[k] = static_cast<uint32_t>(i);
                }
                if (x > info.polyMaxX[k]) {
                    info.polyMaxX[k] = x;
                    info.polyMaxIndex[k] = static_cast<uint32_t>(i);
                }
            }
            prev = cur;
        }
    }

    // Around each crossed polygon in turn, along its shorter side.
    ClipperLib::Path route;
    ClipperLib::cInt x = info.rotatedStart.X;
    for (;;) {
        int next = -1;
        for (std::size_t k = 0; k < count; ++k) {
            // Polygons entered at or before x are passed over. After rounding one that spans 1000
            // to 3000, another spanning 2000 to 2500 is skipped. x grows with each round, so the
            // loop ends.
            if (info.polyMinX[k] == LLONG_MAX || info.polyMinX[k] <= x)
                continue;
            if (next < 0 || info.polyMinX[k] < info.polyMinX[static_cast<std::size_t>(next)])
                next = static_cast<int>(k);
        }
        if (next < 0)
            break;
        const std::size_t k = static_cast<std::size_t>(next);
        const int n = static_cast<int>(boundary[k].size());
        route.push_back(turnBack(IntPoint(info.polyMinX[k] - 200, y), info.rotation));
        int minIndex = static_cast<int>(info.polyMinIndex[k]);
        int maxIndex = static_cast<int>(info.polyMaxIndex[k]);
        // Shorter means fewer corners, not less distance. With n = 4, minIndex 1 and maxIndex 2,
        // forward takes 1 step and backward 3, so only corner 1 is added. A tie goes backward.
        if ((maxIndex - minIndex + n) % n < (minIndex - maxIndex + n) % n) {
            for (int i = minIndex; i != maxIndex; i = (i + 1) % n)
                route.push_back(GetBoundaryPt(next, i, boundary));
        } else {
            // Backward, the first corner met is the start of the crossed edge, so both indices
            // step back by one.
            minIndex = (minIndex - 1 + n) % n;
            maxIndex = (maxIndex - 1 + n) % n;
            for (int i = minIndex; i != maxIndex; i = (i - 1 + n) % n)
                route.push_back(GetBoundaryPt(next, i, boundary));
        }
        route.push_back(turnBack(IntPoint(info.polyMaxX[k] + 200, y), info.rotation));
        x = info.polyMaxX[k];
    }
    route.push_back(to);

    // Keep only the corners a straight travel cannot skip.
    IntPoint q = from;
    for (std::size_t j = 1; j < route.size(); ++j) {
        // Each test overwrites the rotation in info, so the route had to be turned back to plain
        // coordinates before this loop.
        if (TestCollisionPolygon(q, route[j], info)) {
            // When even the previous route point cannot be reached straight from q, combing is
            // given up.
            if (TestCollisionPolygon(q, route[j - 1], info))
                return false;
            q = route[j - 1];
            path.push_back(q);
        }
    }
    if (toMoved)
        path.push_back(to);
    return true;
}
