/*
 * Answers two questions about finished layers: which outer walls a layer has across models, and in
 * which order to visit polylines with short moves. The ordering repeats one round per polyline:
 * rank the free ends by distance from the current point, take the nearest whose straight
 * connection is clear, and continue from that polyline's other end. The crossing test works on
 * chords, not on full polylines.
 */
#include "slice/SliceLayerQueries.h"

#include "slice/SliceCompare.h"

#include <algorithm>
#include <cmath>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

void GetPolyBoundaryAtLayer(int layer, const std::vector<SModel *> &models, Paths &out)
{
    out.clear();
    if (layer < 0)
        return;
    // Models differ in height, so one without this layer is skipped, as is a null entry.
    for (const SModel *model : models) {
        if (!model || static_cast<std::size_t>(layer) >= model->layers.size())
            continue;
        for (const PolyPart &part : model->layers[static_cast<std::size_t>(layer)].parts)
            if (!part.insets.empty())
                out.insert(out.end(), part.insets.front().begin(), part.insets.front().end());
    }
}

namespace {

const double kTiny = 2.220446049250313e-16; // 2^-52

bool within(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// Whether segments p0-p1 and q0-q1 cross (touching at an end point counts;
// collinear ones only when they overlap).
bool segmentsCross(const IntPoint &p0, const IntPoint &p1, const IntPoint &q0, const IntPoint &q1)
{
    const double ax = static_cast<double>(p0.X), ay = static_cast<double>(p0.Y);
    const double bx = static_cast<double>(p1.X), by = static_cast<double>(p1.Y);
    const double cx = static_cast<double>(q0.X), cy = static_cast<double>(q0.Y);
    const double dx = static_cast<double>(q1.X), dy = static_cast<double>(q1.Y);
    // Disjoint bounding boxes cannot cross, which settles most distant pairs before any product is
    // formed.
    if (std::max(ax, bx) + kTiny < std::min(cx, dx) || std::max(cx, dx) + kTiny < std::min(ax, bx) ||
        std::max(ay, by) + kTiny < std::min(cy, dy) || std::max(cy, dy) + kTiny < std::min(ay, by))
        return false;
    const double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
    const double denom = rx * sy - ry * sx;
    // The inputs are integers, so a nonzero cross product is far above kTiny and this amounts to a
    // test for zero.
    if (std::fabs(denom) < kTiny) {
        // Parallel: only collinear overlapping segments cross.
        if (std::fabs((cx - ax) * ry - (cy - ay) * rx) >= kTiny)
            return false;
        // On a vertical line all x are equal and say nothing about overlap, so y is compared
        // instead.
        const bool vertical = ax == bx && cx == dx;
        if (vertical)
            return within(cy, ay, by) || within(dy, ay, by) || within(ay, cy, dy) || within(by, cy, dy);
        return within(cx, ax, bx) || within(dx, ax, bx) || within(ax, cx, dx) || within(bx, cx, dx);
    }
    // t and u are the positions of the meeting point along p and q. For (0,0)-(10,0) and
    // (5,-5)-(5,5), denom is 100 and both are 0.5, so the segments cross.
    const double t = ((cx - ax) * sy - (cy - ay) * sx) / denom;
    const double u = ((cx - ax) * ry - (cy - ay) * rx) / denom;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

// Squared distance sorts like the distance itself and stays in integers, so the test for 0 is
// exact.
long long squared(const IntPoint &a, const IntPoint &b)
{
    const long long dx = a.X - b.X, dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

} // namespace

// Appends to out without clearing it; lines itself is left unchanged.
void GetPolyLinesChained(const Paths &lines, IntPoint start, Paths &out, bool bothEnds)
{
    // Empty polylines are dropped here, because front() and back() below need at least one point.
    std::vector<std::size_t> remaining;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty())
            remaining.push_back(i);
    IntPoint current = start;
    while (!remaining.empty()) {
        // Candidates: (squared distance, candidate number); number = 2 * slot + (taken by its end).
        std::vector<Vector2D<long long>> candidates;
        candidates.reserve(remaining.size() * 2);
        for (std::size_t slot = 0; slot < remaining.size(); ++slot) {
            const Path &line = lines[remaining[slot]];
            candidates.emplace_back(squared(current, line.front()), static_cast<long long>(2 * slot));
            // Without bothEnds the start is entered twice under the same number, which cannot
            // change the choice.
            const IntPoint &second = bothEnds ? line.back() : line.front();
            // The end of slot 3 gets number 7: 7 / 2 gives back slot 3, and the remainder 1 says
            // it is taken by its end.
            candidates.emplace_back(squared(current, second), static_cast<long long>(2 * slot + (bothEnds ? 1 : 0)));
        }
        // Stable, so candidates that compare equal keep the order in which they were added.
        std::stable_sort(candidates.begin(), candidates.end(), Vector2D<long long>::compareVector2D);
        long long chosen = -1;
        for (const Vector2D<long long> &c : candidates) {
            const std::size_t slot = static_cast<std::size_t>(c.y / 2);
            if (c.x == 0) {
                chosen = c.y;
                break;
            }
            const Path &line = lines[remaining[slot]];
            const IntPoint &target = (c.y % 2) ? line.back() : line.front();
            bool crosses = false;
            for (std::size_t other = 0; other < remaining.size() && !crosses; ++other) {
                // The connection ends on this polyline's own chord, so testing against it would
                // always report a crossing.
                if (other == slot)
                    continue;
                const Path &o = lines[remaining[other]];
                crosses = segmentsCross(current, target, o.front(), o.back());
            }
            if (!crosses) {
                chosen = c.y;
                break;
            }
        }
        // Every connection crosses something: candidate 0, the start of the first remaining
        // polyline, keeps the loop moving.
        if (chosen < 0)
            chosen = 0;
        const std::size_t slot = static_cast<std::size_t>(chosen / 2);
        Path line = lines[remaining[slot]];
        if (chosen % 2)
            std::reverse(line.begin(), line.end());
        // Read after the possible reversal and before the move below empties line.
        current = line.back();
        out.push_back(std::move(line));
        // Each round removes one entry, so the loop ends; later slots shift down, which is why
        // candidates are rebuilt every round.
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(slot));
    }
}
