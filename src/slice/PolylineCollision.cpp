/*
 * Geometry on integer paths, calculated in doubles. The searches for crossings all come down to
 * SegmentSegmentCollision, run over pairs of segments, with bounding boxes ruling out distant
 * polylines in some of them. They differ in which crossing they report: the first in path order or
 * the nearest to a given point. The remaining functions measure, stretch and clean polylines, and
 * stretched points return to integers through TruncateCoordinate.
 */
#include "PolylineCollision.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double kEpsilon = 2.220446049250313e-16; // 2^-52
// Crossings closer than this to a segment's start count as touching it there.
const double kTouchTolerance = 1e-6;

Vector2D<double> toCrossing(const ClipperLib::IntPoint &p)
{
    Vector2D<double> c;
    c.x = static_cast<double>(p.X);
    c.y = static_cast<double>(p.Y);
    return c;
}

Segment makeSegment(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    Segment s;
    s.x0 = static_cast<double>(a.X);
    s.y0 = static_cast<double>(a.Y);
    s.x1 = static_cast<double>(b.X);
    s.y1 = static_cast<double>(b.Y);
    return s;
}

// Whether (x, y), known to lie on the line of s, lies within s's extent,
// measured in x, or in y when s is vertical.
bool withinExtent(const Segment &s, double x, double y)
{
    if (s.x0 != s.x1)
        return x >= std::min(s.x0, s.x1) && x <= std::max(s.x0, s.x1);
    return y >= std::min(s.y0, s.y1) && y <= std::max(s.y0, s.y1);
}

double segmentLength(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b) { return distance_to(a, b); }

} // namespace

bool SegmentSegmentCollision(const Segment &a, const Segment &b, Vector2D<double> &point)
{
    // Cheap rejection by bounding box. For large coordinates the slack vanishes in rounding, but
    // the strict comparison still lets boxes through that merely touch.
    if (std::max(a.x0, a.x1) + kEpsilon < std::min(b.x0, b.x1) - kEpsilon ||
        std::max(b.x0, b.x1) + kEpsilon < std::min(a.x0, a.x1) - kEpsilon ||
        std::max(a.y0, a.y1) + kEpsilon < std::min(b.y0, b.y1) - kEpsilon ||
        std::max(b.y0, b.y1) + kEpsilon < std::min(a.y0, a.y1) - kEpsilon)
        return false;

    const double dax = a.x1 - a.x0;
    const double day = a.y1 - a.y0;
    const double dbx = b.x1 - b.x0;
    const double dby = b.y1 - b.y0;
    const double denominator = dax * dby - day * dbx;
    const double ox = b.x0 - a.x0;
    const double oy = b.y0 - a.y0;

    if (std::fabs(denominator) < kEpsilon) {
        // Parallel: only collinear overlapping segments touch.
        const bool aIsPoint = dax == 0.0 && day == 0.0;
        // Cross product that is zero when both segments lie on one line. If a is a single point
        // its direction is zero and would make the product zero for any b, so the direction of b
        // is used.
        const double side = aIsPoint ? ox * dby - oy * dbx : ox * day - oy * dax;
        if (std::fabs(side) >= kEpsilon)
            return false;
        // The touching point is the first end of one segment lying on the other.
        const struct
        {
            const Segment &on;
            double x, y;
        } ends[] = {{a, b.x0, b.y0}, {a, b.x1, b.y1}, {b, a.x0, a.y0}, {b, a.x1, a.y1}};
        // The order of the ends decides which point of an overlap is reported. For a from (0, 0)
        // to (10, 0) and b from (12, 0) to (6, 0), the start of b lies outside a, so its end (6,
        // 0) is returned.
        for (const auto &end : ends) {
            if (withinExtent(end.on, end.x, end.y)) {
                point.x = end.x;
                point.y = end.y;
                return true;
            }
        }
        return false;
    }

    // Fractions along a and b at which the two lines meet. For a from (0, 0) to (10, 0) and b from
    // (4, -3) to (4, 3), the denominator is 60, ta is 24 / 60 = 0.4 and tb is 30 / 60 = 0.5, which
    // gives (4, 0). Both ends count as part of a segment.
    const double ta = (ox * dby - oy * dbx) / denominator;
    const double tb = (ox * day - oy * dax) / denominator;
    if (ta < 0.0 || ta > 1.0 || tb < 0.0 || tb > 1.0)
        return false;
    point.x = a.x0 + ta * dax;
    point.y = a.y0 + ta * day;
    return true;
}

// Reports the first hit by segment of a, then by segment of b, so when one segment of a crosses b
// twice the earlier segment of b wins, wherever it lies along a. The outputs are left untouched
// when nothing is found.
bool PolylinePolylineCollision(const ClipperLib::Path &a, const ClipperLib::Path &b, Vector2D<double> &point,
                               double &alongA, double &alongB, int &segmentA, int &segmentB)
{
    if (!BoxesMeet(BoxOf(a), BoxOf(b)))
        return false;
    double beforeA = 0.0;
    for (size_t i = 1; i < a.size(); ++i) {
        const Segment sa = makeSegment(a[i - 1], a[i]);
        double beforeB = 0.0;
        for (size_t j = 1; j < b.size(); ++j) {
            Vector2D<double> c;
            if (SegmentSegmentCollision(sa, makeSegment(b[j - 1], b[j]), c)) {
                point = c;
                // Length of the whole segments before this one plus the part up to the crossing.
                // On (0, 0), (10, 0), (10, 10) a crossing at (10, 4) gives 10 + 4 = 14.
                alongA = beforeA + std::hypot(c.x - sa.x0, c.y - sa.y0);
                alongB =
                    beforeB + std::hypot(c.x - static_cast<double>(b[j - 1].X), c.y - static_cast<double>(b[j - 1].Y));
                // The index of the segment's end point, so at least 1. PostProcess relies on this
                // when it cuts off the points before or after the crossing.
                segmentA = static_cast<int>(i);
                segmentB = static_cast<int>(j);
                return true;
            }
            beforeB += segmentLength(b[j - 1], b[j]);
        }
        beforeA += segmentLength(a[i - 1], a[i]);
    }
    return false;
}

bool SegmentPolylineCollision(const Segment &s, const ClipperLib::Path &line, Vector2D<double> &point)
{
    for (size_t j = 1; j < line.size(); ++j) {
        if (SegmentSegmentCollision(s, makeSegment(line[j - 1], line[j]), point))
            return true;
    }
    return false;
}

bool SegmentPolylineCollision(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b,
                              const ClipperLib::Path &line, Vector2D<double> &point)
{
    return SegmentPolylineCollision(makeSegment(a, b), line, point);
}

bool SegmentPolylineCollision(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b,
                              const ClipperLib::Paths &lines, Vector2D<double> &point)
{
    const Segment s = makeSegment(a, b);
    const Vector2D<double> start = toCrossing(a);
    bool found = false;
    double best = std::numeric_limits<double>::infinity();
    for (const ClipperLib::Path &line : lines) {
        Vector2D<double> c;
        // Each polyline contributes its first hit in path order, and only these are compared by
        // distance from a.
        if (!SegmentPolylineCollision(s, line, c))
            continue;
        const double d = std::hypot(c.x - start.x, c.y - start.y);
        if (!found || d < best) {
            best = d;
            point = c;
            found = true;
        }
    }
    return found;
}

// Compares the crossings on each segment of the lines, not one per line, and measures them from
// nearTo, which need not be an end of the segment. When boxes is given it must match lines index
// by index; otherwise the boxes are calculated here.
bool NearestCrossingAwayFrom(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b,
                             const ClipperLib::IntPoint &nearTo, const ClipperLib::IntPoint &inner,
                             const ClipperLib::Paths &lines, Vector2D<double> &point, size_t skip,
                             const std::vector<PolylineBox> *boxes)
{
    const Segment s = makeSegment(a, b);
    const PolylineBox segmentBox = BoxOf(ClipperLib::Path{a, b});
    const Vector2D<double> start = toCrossing(nearTo);
    const Vector2D<double> junction = toCrossing(inner);
    bool found = false;
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < lines.size(); ++i) {
        const ClipperLib::Path &line = lines[i];
        // A line being stretched is itself in lines and would always meet its own end segment, so
        // its index is passed as skip.
        if (i == skip || !BoxesMeet(segmentBox, boxes ? (*boxes)[i] : BoxOf(line)))
            continue;
        for (size_t j = 1; j < line.size(); ++j) {
            Vector2D<double> c;
            if (!SegmentSegmentCollision(s, makeSegment(line[j - 1], line[j]), c))
                continue;
            // Another line ending at the inner point of the segment is a junction, not an obstacle
            // for the stretched end.
            if (std::hypot(c.x - junction.x, c.y - junction.y) <= kTouchTolerance)
                continue;
            const double d = std::hypot(c.x - start.x, c.y - start.y);
            if (!found || d < best) {
                best = d;
                point = c;
                found = true;
            }
        }
    }
    return found;
}

PolylineBox BoxOf(const ClipperLib::Path &line)
{
    PolylineBox b;
    for (const ClipperLib::IntPoint &p : line) {
        b.minX = std::min(b.minX, static_cast<double>(p.X) - kEpsilon);
        b.maxX = std::max(b.maxX, static_cast<double>(p.X) + kEpsilon);
        b.minY = std::min(b.minY, static_cast<double>(p.Y) - kEpsilon);
        b.maxY = std::max(b.maxY, static_cast<double>(p.Y) + kEpsilon);
    }
    return b;
}

bool BoxesMeet(const PolylineBox &a, const PolylineBox &b)
{
    return a.maxX >= b.minX && b.maxX >= a.minX && a.maxY >= b.minY && b.maxY >= a.minY;
}

double distance_to(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    // Converted before subtracting, so that far apart coordinates cannot overflow the integer
    // type.
    return std::hypot(static_cast<double>(b.X) - static_cast<double>(a.X),
                      static_cast<double>(b.Y) - static_cast<double>(a.Y));
}

// Counts the path as open: a closing segment is not added, and fewer than two points give 0.
double polylength(const ClipperLib::Path &line)
{
    double total = 0.0;
    for (size_t i = 1; i < line.size(); ++i)
        total += distance_to(line[i - 1], line[i]);
    return total;
}

// Returns the point at distance d from the first point towards the second, and beyond it when d
// exceeds their distance. From (0, 0) towards (30, 40), 50 apart, a d of 60 gives (36, 48).
// Coinciding points have no direction and return from.
ClipperLib::IntPoint extendPointAlong(const ClipperLib::IntPoint &from, const ClipperLib::IntPoint &to, double d)
{
    const double length = distance_to(from, to);
    ClipperLib::IntPoint out = from;
    if (length <= 0.0)
        return out;
    // An equal coordinate is kept as it is rather than sent through a double, which could round a
    // large value.
    if (from.X != to.X)
        out.X = TruncateCoordinate(static_cast<double>(from.X) +
                                   (static_cast<double>(to.X) - static_cast<double>(from.X)) * d / length);
    if (from.Y != to.Y)
        out.Y = TruncateCoordinate(static_cast<double>(from.Y) +
                                   (static_cast<double>(to.Y) - static_cast<double>(from.Y)) * d / length);
    return out;
}

void extendLineStart(ClipperLib::Path &line, double d)
{
    if (line.size() < 2)
        return;
    // Measured from the second point, through the first, and d beyond it.
    line[0] = extendPointAlong(line[1], line[0], distance_to(line[1], line[0]) + d);
}

void extendLineEnd(ClipperLib::Path &line, double d)
{
    const size_t n = line.size();
    if (n < 2)
        return;
    line[n - 1] = extendPointAlong(line[n - 2], line[n - 1], distance_to(line[n - 2], line[n - 1]) + d);
}

// Only neighbouring equal points collapse, so a ring that repeats its first point at the end keeps
// it.
void RemoveDuplicatePt(ClipperLib::Path &line) { line.erase(std::unique(line.begin(), line.end()), line.end()); }

void RemoveDuplicatePt(ClipperLib::Paths &lines)
{
    for (ClipperLib::Path &line : lines)
        RemoveDuplicatePt(line);
    // Lines reduced to a single point go too, which lets PostProcess index the first two and last
    // two points without a check.
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [](const ClipperLib::Path &line) { return line.size() < 2; }),
        lines.end());
}

ClipperLib::cInt TruncateCoordinate(double v)
{
    // Past this the value cannot be a valid clipping coordinate anyway; keep it
    // clearly outside the valid range rather than overflowing the conversion.
    const double limit = 4611686018427387904.0 * 1.5;
    // NaN needs its own test because it fails both comparisons and would reach the cast. The limit
    // is three quarters of 2^63, so whatever passes fits the integer type.
    if (std::isnan(v) || v >= limit)
        return std::numeric_limits<ClipperLib::cInt>::max();
    if (v <= -limit)
        return -std::numeric_limits<ClipperLib::cInt>::max();
    // Drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    return static_cast<ClipperLib::cInt>(v);
}
