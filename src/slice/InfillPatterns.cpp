/*
 * Fills polygon areas with line patterns: parallel lines, crossed lines, concentric rings or a
 * joined zigzag. The line patterns turn the area so that the scan lines run along Y, collect where
 * the contours cross each line, sort those crossings and draw between each pair, then turn the
 * result back. The zigzag also follows the contour between neighbouring lines and chains the
 * pieces into long polylines. Results are appended to the caller's list. A shared run flag stops
 * the work early.
 */
#include "InfillPatterns.h"

#include "standard/PolygonHelpers.h"
#include "standard/SliceRunFlag.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

const double kPi = 3.141592653589793;

// The scan patterns ask once, before starting; the concentric one asks before each ring.
bool keepRunning() { return SliceRunFlag::sliceFlag.load(); }

// Turns points by +angle into the scan frame and back by -angle.
struct ScanFrame
{
    double c;
    double s;

    explicit ScanFrame(double angleDegrees)
        : c(std::cos(angleDegrees / 180.0 * kPi)), s(std::sin(angleDegrees / 180.0 * kPi))
    {
    }

    void toScan(Paths &paths) const
    {
        const double m[4] = {c, -s, s, c};
        PolyRotate(paths, m);
    }

    // The casts drop the fraction, so a point can land slightly off its exact place. Equal inputs
    // still give equal outputs, and chainSegments relies on that when it compares end points
    // exactly.
    IntPoint fromScan(cInt x, cInt y) const
    {
        const double dx = static_cast<double>(x);
        const double dy = static_cast<double>(y);
        return IntPoint(static_cast<cInt>(dx * c + dy * s), static_cast<cInt>(-dx * s + dy * c));
    }
};

// Floor division for a positive divisor.
cInt floorDiv(cInt a, cInt b)
{
    cInt q = a / b;
    // Integer division rounds towards zero, so a negative inexact quotient is one too high: -7 / 5
    // gives -1 and becomes -2.
    if ((a % b != 0) && (a < 0))
        --q;
    return q;
}

// Rounds up by flooring the negated value: for 7 and 5, floorDiv(-7, 5) is -2, so the result is 2.
cInt ceilDiv(cInt a, cInt b) { return -floorDiv(-a, b); }

bool isEven(cInt k) { return (k & 1) == 0; }

// Cuts a run into two-point segments in the original frame, the form chainSegments takes.
void emitAsSegments(const Path &piece, const ScanFrame &frame, Paths &segments)
{
    for (size_t i = 1; i < piece.size(); ++i) {
        const IntPoint a = frame.fromScan(piece[i - 1].X, piece[i - 1].Y);
        const IntPoint b = frame.fromScan(piece[i].X, piece[i].Y);
        // A crossing exactly at a vertex repeats that vertex: no move there.
        if (a != b)
            segments.push_back({a, b});
    }
}

// Whether segment/polyline end points meet, and how to attach.
bool attachSegment(Path &line, const Path &segment)
{
    // Segments have no direction here: either end may meet either end of the line, and the other
    // end becomes the line's new end.
    const IntPoint &a = segment[0];
    const IntPoint &b = segment[1];
    if (line.back() == a) {
        line.push_back(b);
    } else if (line.front() == a) {
        line.insert(line.begin(), b);
    } else if (line.back() == b) {
        line.push_back(a);
    } else if (line.front() == b) {
        line.insert(line.begin(), a);
    } else {
        return false;
    }
    return true;
}

// Merges second into first when they share an end point, the shared point kept once.
bool mergePolylines(Path &first, Path &second)
{
    if (first.back() == second.front()) {
        first.insert(first.end(), second.begin() + 1, second.end());
    } else if (first.back() == second.back()) {
        first.insert(first.end(), second.rbegin() + 1, second.rend());
    } else if (first.front() == second.back()) {
        first.insert(first.begin(), second.begin(), second.end() - 1);
    } else if (first.front() == second.front()) {
        first.insert(first.begin(), second.rbegin(), second.rend() - 1);
    } else {
        return false;
    }
    return true;
}

// Joins segments that share exact end points into polylines. The first pass adds each segment to
// the first line it touches, which can leave two lines that now meet. For AB, CD, BC it gives ABC
// and CD, and the merge pass below turns them into ABCD.
Paths chainSegments(const Paths &segments)
{
    Paths polylines;
    for (const Path &segment : segments) {
        bool attached = false;
        for (Path &line : polylines) {
            if (attachSegment(line, segment)) {
                attached = true;
                break;
            }
        }
        if (!attached)
            polylines.push_back(segment);
    }

    bool merged = true;
    while (merged && polylines.size() > 1) {
        merged = false;
        // The search starts over after each merge, because the erase shifts the indices and the
        // longer line has a new end. Each merge removes one line, so the loop ends.
        for (size_t i = 0; i < polylines.size() && !merged; ++i) {
            for (size_t j = i + 1; j < polylines.size(); ++j) {
                if (mergePolylines(polylines[i], polylines[j])) {
                    polylines.erase(polylines.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    return polylines;
}

} // namespace

void MakeInfill(const Paths &area, Paths &out, int width, int spacing, int overlap, double angle)
{
    // A spacing of zero or less has no scan lines (and would divide by zero).
    if (!keepRunning() || spacing <= 0)
        return;
    // The overlap is a percentage of the line width: width 400 and overlap 15 grow the area by 60.
    // Widening to long long first keeps the product from overflowing.
    Paths grown = PolyOffset(area, static_cast<long long>(width) * overlap / 100, false);
    const ScanFrame frame(angle);
    frame.toScan(grown);

    IntPoint boxMin;
    IntPoint boxMax;
    if (!PolyBoundingBox(grown, boxMin, boxMax))
        return;
    const cInt step = spacing;
    // A multiple of step at or below the box, so separate areas at the same angle and spacing
    // share one line grid. With step 400, 1050 gives 400 and -1050 gives -1200; the extra -1 makes
    // up for division rounding negative values upwards.
    const cInt minX = step * (boxMin.X / step - 1);
    const cInt maxX = boxMax.X;
    const cInt lineCount = (maxX - minX + step - 1) / step;
    const size_t lines = static_cast<size_t>(std::max<cInt>(lineCount, 0)) + 1;

    // Where each edge crosses the scan lines, gathered line by line into one
    // flat array: counted first, so that no line's list grows piece by piece.
    auto forEachCrossing = [&](auto f) {
        for (const Path &polygon : grown) {
            if (polygon.empty())
                continue;
            IntPoint p1 = polygon.back();
            for (const IntPoint &p0 : polygon) {
                const cInt xMin = std::min(p0.X, p1.X);
                const cInt xMax = std::max(p0.X, p1.X);
                if (xMin != xMax) {
                    const cInt idx0 = (p0.X - minX) / step;
                    const cInt idx1 = (p1.X - minX) / step;
                    for (cInt i = std::min(idx0, idx1); i <= std::max(idx0, idx1); ++i) {
                        const cInt x = minX + i * step + step / 2;
                        // The lower end counts and the upper does not, so a contour passing
                        // through a vertex on the scan line is counted once there. Each closed
                        // contour then gives an even number of crossings per line, as the pairing
                        // below needs.
                        if (x < xMin || x >= xMax || i < 0 || i >= static_cast<cInt>(lines))
                            continue;
                        f(static_cast<size_t>(i), p0, p1, x);
                    }
                }
                p1 = p0;
            }
        }
    };
    std::vector<size_t> first(lines + 1, 0);
    forEachCrossing([&](size_t i, const IntPoint &, const IntPoint &, cInt) { ++first[i + 1]; });
    // Turns the counts into start offsets: counts 2, 4, 2 become 0, 2, 6, 8, and line i owns the
    // entries from first[i] up to first[i + 1].
    for (size_t i = 0; i < lines; ++i)
        first[i + 1] += first[i];
    std::vector<cInt> crossings(first[lines]);
    // Next free entry of each line. The second walk visits the same crossings as the first, so
    // each line's range is filled exactly.
    std::vector<size_t> filled(first.begin(), first.end() - 1);
    forEachCrossing([&](size_t i, const IntPoint &p0, const IntPoint &p1, cInt x) {
        // Multiplying before dividing keeps the slope's fraction. The divisor is not zero because
        // edges with equal X were skipped.
        crossings[filled[i]++] = p0.Y + (x - p0.X) * (p1.Y - p0.Y) / (p1.X - p0.X);
    });

    const cInt shortest = width / 5;
    cInt k = 0;
    for (cInt x = minX + step / 2; x < maxX && k < static_cast<cInt>(lines); x += step, ++k) {
        cInt *ys = crossings.data() + first[static_cast<size_t>(k)];
        const size_t count = first[static_cast<size_t>(k) + 1] - first[static_cast<size_t>(k)];
        // Crossings arrive in contour order. Once sorted, the line is inside the area between
        // entries 0 and 1, 2 and 3, and so on, and crosses holes or gaps between the pairs.
        std::sort(ys, ys + count);
        for (size_t i = 0; i + 1 < count; i += 2) {
            if (ys[i + 1] - ys[i] < shortest)
                continue;
            // Each end is drawn out by 50 units, so a span from 1000 to 3000 becomes 950 to 3050.
            // The length test above uses the span before this.
            out.push_back({frame.fromScan(x, ys[i] - 50), frame.fromScan(x, ys[i + 1] + 50)});
        }
    }
}

void MakeInfillLine(const Paths &area, Paths &out, int width, int spacing, int overlap, double angle)
{
    MakeInfill(area, out, width, spacing, overlap, angle);
}

// Two line sets at right angles, each at twice the spacing, use about as much material as one set
// at the given spacing.
void MakeInfillGrid(const Paths &area, Paths &out, int width, int spacing, int overlap, double angle)
{
    // Saturate rather than overflow for absurd spacings (which give no lines anyway).
    const long long doubled = 2LL * spacing;
    const int gridSpacing = static_cast<int>(std::max<long long>(std::min<long long>(doubled, INT_MAX), INT_MIN));
    MakeInfillLine(area, out, width, gridSpacing, overlap, angle);
    MakeInfillLine(area, out, width, gridSpacing, overlap, angle + 90.0);
}

void MakeInfillAuto(const Paths &area, Paths &out, int width, int spacing, int overlap, double angle)
{
    // With width 400, a spacing of 1600 still gives lines and 1601 gives a grid.
    if (4LL * width < spacing)
        MakeInfillGrid(area, out, width, spacing, overlap, angle);
    else
        MakeInfillLine(area, out, width, spacing, overlap, angle);
}

void MakeInfillConcentric(const Paths &area, Paths &out, int spacing)
{
    // Offsetting by zero or outwards never empties the area: refuse.
    if (spacing <= 0)
        return;
    Paths current = area;
    // The first ring is the area's own outline, without an inset; each later ring lies one spacing
    // further in, until the offset leaves nothing. A stopped run keeps the rings made so far.
    while (!current.empty() && keepRunning()) {
        out.insert(out.end(), current.begin(), current.end());
        current = PolyOffset(current, -static_cast<long long>(spacing), false);
    }
}

void MakeInfillRectlinear(const Paths &area, Paths &out, int width, int spacing, int overlap, double angle)
{
    if (!keepRunning() || spacing <= 0 || area.empty())
        return;
    Paths shrunk;
    // Shrinks by half a width before growing by the overlap: width 400 and overlap 15 give 200
    // inwards, then 60 outwards.
    PolyOffsetSafe(area, -width / 2, width, shrunk, false);
    Paths region = PolyOffset(shrunk, static_cast<long long>(width) * overlap / 100, false);
    if (region.empty())
        return;
    const ScanFrame frame(angle);
    frame.toScan(region);

    IntPoint boxMin;
    IntPoint boxMax;
    if (!PolyBoundingBox(region, boxMin, boxMax))
        return;
    const cInt step = spacing;
    // Scan lines lie on multiples of step. For box 1050 to 2100 and step 400 the first index is 2
    // and the count 6 - 2 = 4, covering 800 to 2000; the line at 800 just stays empty.
    const cInt firstIndex = boxMin.X / step;
    const cInt count = (boxMax.X + step - 1) / step - firstIndex;
    std::vector<std::vector<cInt>> crossings(static_cast<size_t>(std::max<cInt>(count, 0)));

    Paths segments;
    for (const Path &polygon : region) {
        if (polygon.empty())
            continue;
        // The walk starts at the last vertex, usually in the middle of a run between two lines.
        // firstPiece keeps that opening part up to the first crossing so it can be joined to the
        // closing part after the walk.
        Path firstPiece{polygon.back()};
        Path currentPiece;
        bool crossed = false;
        bool firstEven = true;
        bool lastEven = true;
        IntPoint p0 = polygon.back();
        for (const IntPoint &p1 : polygon) {
            if (p0.X != p1.X) {
                const cInt lo = std::min(p0.X, p1.X);
                const cInt hi = std::max(p0.X, p1.X);
                // Takes the lines with lo <= x < hi. An edge from 700 to 1600 with step 400 gets
                // 800 and 1200; a crossing at 1600 is left to an edge that continues beyond it.
                const cInt kLow = ceilDiv(lo, step);
                const cInt kHigh = ceilDiv(hi, step) - 1;
                const bool ascending = p0.X < p1.X;
                for (cInt n = 0; n <= kHigh - kLow; ++n) {
                    // Crossings have to come in walking order, since the connectors are built from
                    // consecutive ones.
                    const cInt k = ascending ? kLow + n : kHigh - n;
                    const cInt x = k * step;
                    const IntPoint c(x, p1.Y + (p0.Y - p1.Y) * (x - p1.X) / (p0.X - p1.X));
                    const cInt slot = k - firstIndex;
                    if (slot >= 0 && slot < static_cast<cInt>(crossings.size()))
                        crossings[static_cast<size_t>(slot)].push_back(c.Y);
                    const bool even = isEven(k);
                    if (!crossed) {
                        firstPiece.push_back(c);
                        firstEven = even;
                        crossed = true;
                    } else if (!even && lastEven) {
                        // Boundary run from an even line to the next odd one joins the two.
                        Path connector = currentPiece;
                        connector.push_back(c);
                        emitAsSegments(connector, frame, segments);
                    }
                    currentPiece.clear();
                    if (even)
                        currentPiece.push_back(c);
                    lastEven = even;
                }
            }
            if (!crossed)
                firstPiece.push_back(p1);
            else if (lastEven)
                currentPiece.push_back(p1);
            p0 = p1;
        }
        if (crossed && lastEven && !firstEven) {
            // The connector that runs through the walk's start vertex.
            Path connector = currentPiece;
            // currentPiece already ends with the start vertex, so firstPiece is added without its
            // first point.
            connector.insert(connector.end(), firstPiece.begin() + 1, firstPiece.end());
            emitAsSegments(connector, frame, segments);
        }
    }

    const cInt shortest = width / 5;
    for (cInt k = firstIndex; k * step < boxMax.X; ++k) {
        const cInt slot = k - firstIndex;
        if (slot < 0 || slot >= static_cast<cInt>(crossings.size()))
            break;
        std::vector<cInt> &ys = crossings[static_cast<size_t>(slot)];
        std::sort(ys.begin(), ys.end());
        for (size_t i = 0; i + 1 < ys.size(); i += 2) {
            if (ys[i + 1] - ys[i] < shortest)
                continue;
            // These are the same scan coordinates the connectors used, so both turn into identical
            // points and can be chained. Lengthening the ends as MakeInfill does would break that
            // match.
            segments.push_back({frame.fromScan(k * step, ys[i]), frame.fromScan(k * step, ys[i + 1])});
        }
    }

    Paths polylines = chainSegments(segments);
    out.insert(out.end(), polylines.begin(), polylines.end());
}

// An unknown pattern adds nothing to out. The concentric pattern uses neither width, overlap nor
// angle.
void MakeSparseInfill(int pattern, const Paths &area, Paths &out, int width, int spacing, int overlap, double angle)
{
    switch (pattern) {
    case InfillPatternAuto:
        MakeInfillAuto(area, out, width, spacing, overlap, angle);
        break;
    case InfillPatternGrid:
        MakeInfillGrid(area, out, width, spacing, overlap, angle);
        break;
    case InfillPatternLine:
        MakeInfillLine(area, out, width, spacing, overlap, angle);
        break;
    case InfillPatternConcentric:
        MakeInfillConcentric(area, out, spacing);
        break;
    case InfillPatternZigzag:
        MakeInfillRectlinear(area, out, width, spacing, overlap, angle);
        break;
    default:
        break;
    }
}

// The spacing equals the line width, so the lines lie side by side and cover the area. Patterns
// other than zigzag fall back to plain parallel lines.
void MakeSkinInfill(int pattern, const Paths &area, Paths &out, int width, int overlap, double angle)
{
    if (pattern == InfillPatternZigzag)
        MakeInfillRectlinear(area, out, width, width, overlap, angle);
    else
        MakeInfill(area, out, width, width, overlap, angle);
}
