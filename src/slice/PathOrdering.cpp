/*
 * Decides in which order a set of paths is taken and at which vertex each one starts, then writes
 * them as moves and lines into a GcodeLogic. Ordering has two passes: provisional starts measured
 * from the current position feed the greedy search, then a walk along the picks settles the final
 * starts by mode. The writing step runs that ordering from list.lastPosition and turns each path
 * into a travel move followed by its points. Both watch SliceRunFlag::sliceFlag, so a stopped run
 * leaves a shorter result.
 */
#include "slice/PathOrdering.h"

#include "slice/BridgeAngle.h"
#include "slice/NearestPathOrder.h"
#include "standard/PointHelpers.h"
#include "standard/PolygonLocate.h"
#include "standard/SliceRunFlag.h"

#include <cstdlib>
#include <random>

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;

// Distances are compared in single precision, as costs: a later candidate
// wins only when strictly cheaper.
float distanceCost(const IntPoint &a, const IntPoint &b) { return static_cast<float>(PtSquare(PtDiffVector(a, b))); }

// A path is open only when its flag exists and is false; with no list, or past its end, it counts
// as closed.
bool isOpen(const std::vector<bool> *flags, std::size_t i) { return flags && i < flags->size() && !(*flags)[i]; }

// Gives -1 for an empty path; on equal distance the lowest index stays.
int nearestVertex(const Path &path, const IntPoint &p, bool evenOnly)
{
    int best = -1;
    float bestCost = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (evenOnly && (i % 2) != 0)
            continue;
        const float cost = distanceCost(path[i], p);
        if (best < 0 || cost < bestCost) {
            best = static_cast<int>(i);
            bestCost = cost;
        }
    }
    return best;
}

// Considers only index 0 and the last index; a tie goes to 0, and an empty path gives -1.
int nearerEnd(const Path &path, const IntPoint &p)
{
    if (path.empty())
        return -1;
    const int last = static_cast<int>(path.size()) - 1;
    return distanceCost(path[static_cast<std::size_t>(last)], p) < distanceCost(path[0], p) ? last : 0;
}

// The start of a loop by distance from p and the turn at each vertex: on a
// straight run the start hides best, on a sharp turn worst.
int cornerStart(const Path &path, const IntPoint &p, bool evenOnly)
{
    const std::size_t m = path.size();
    const bool positive = ClipperLib::Orientation(path);
    int best = -1;
    float bestCost = 0.0f;
    // Walking every vertex, the edge leaving one is the edge entering the
    // next, the same vector: its normal is made once.
    IntPoint incoming;
    bool haveIncoming = false;
    for (std::size_t i = 0; i < m; ++i) {
        if (evenOnly && (i % 2) != 0)
            continue;
        // Adding m before the remainder keeps the unsigned index from wrapping below zero at i =
        // 0.
        const IntPoint &prev = path[(i + m - 1) % m];
        const IntPoint &next = path[(i + 1) % m];
        const IntPoint a = haveIncoming ? incoming : PtNormal(PtDiffVector(prev, path[i]), 2000);
        const IntPoint b = PtNormal(PtDiffVector(path[i], next), 2000);
        incoming = b;
        // With evenOnly the next vertex costed is i + 2, and this edge does not enter it, so
        // nothing may be carried over.
        haveIncoming = !evenOnly;
        // Both vectors have length about 2000, so a straight vertex gives k near 2000 * 2000 =
        // 4,000,000. On a positively oriented loop that comes off the squared distance, making up
        // for 2000 units of distance; otherwise the sign is reversed.
        const long long k = PtDotVector(a, b) - PtDotVector(PtCrossZ(a), b);
        const long long cost = PtSquare(PtDiffVector(path[i], p)) + (positive ? -k : k);
        const float costF = static_cast<float>(cost);
        if (best < 0 || costF < bestCost) {
            best = static_cast<int>(i);
            bestCost = costF;
        }
    }
    return best;
}

} // namespace

// Appends one start per path to starts and the indices of the picked paths to order. Those indices
// count within paths, so the start of path i sits at the old size of starts plus i. An empty path
// gets -1 and is never picked.
void AddOptimalPolyOrder(int mode, IntPoint target, const std::vector<const Path *> &paths, const IntPoint &current,
                         std::vector<int> &starts, std::vector<int> &order, bool evenOnly,
                         const std::vector<bool> *closedFlags)
{
    const std::size_t count = paths.size();
    const std::size_t base = starts.size();

    // Provisional starts, from the current position.
    for (std::size_t i = 0; i < count; ++i) {
        const Path &path = *paths[i];
        starts.push_back(isOpen(closedFlags, i) ? nearerEnd(path, current) : nearestVertex(path, current, evenOnly));
    }
    // Greedy: the nearest path next; among lines at the same distance the one
    // parallel to the last line wins, so line fills zigzag.
    std::vector<int> picks;
    greedyNearestPathOrder(paths, starts.data() + base, current, picks, SliceRunFlag::sliceFlag);

    // Final starts along the order.
    std::mt19937 random(static_cast<unsigned>(count)); // fixed seed: the same starts on every run
    // The picks are walked again from the beginning because a changed start also changes the point
    // from which the next path is approached.
    IntPoint p = current;
    for (const int index : picks) {
        const std::size_t i = static_cast<std::size_t>(index);
        const Path &path = *paths[i];
        int &start = starts[base + i];
        if (isOpen(closedFlags, i)) {
            start = nearerEnd(path, p);
        } else if (path.size() > 2) {
            // Any other mode keeps the provisional start, which was measured from current and not
            // from p.
            switch (mode) {
            case StartAtCorner:
                start = cornerStart(path, p, evenOnly);
                break;
            case StartNearTarget:
            case StartNearTarget2: {
                int nearest = -1;
                long long d2 = 0;
                PolyNearestPt(path, target, nearest, d2);
                start = nearest < 0 ? 0 : nearest;
                break;
            }
            case StartAtRandom:
                start = static_cast<int>(random() % path.size());
                break;
            default:
                break;
            }
        }
        // A line is left at its opposite end: entered at 1, it ends at 0.
        if (path.size() == 2)
            p = path[static_cast<std::size_t>(1 - start)];
        else if (path.size() == 1)
            p = path[0];
        else
            p = path[static_cast<std::size_t>(start)];
        order.push_back(index);
    }
}

// Returns the start of the first path written, or (0, 0) when none is. With closed false every
// path is treated as open; with closed true, closedFlags can still open single ones.
IntPoint MakeOptimalPolys(int mode, IntPoint target, const LayerInfo *layer, int enable, bool markTest,
                          const ClipperLib::Paths &paths, GcodeLogic &list, LineConfig *config, bool closed,
                          bool evenOnly, LineConfig *secondConfig, const std::vector<bool> *closedFlags)
{
    IntPoint first(0, 0);
    if (!SliceRunFlag::sliceFlag || paths.empty())
        return first;
    std::vector<const Path *> pointers;
    pointers.reserve(paths.size());
    for (const Path &path : paths)
        pointers.push_back(&path);
    std::vector<int> starts;
    std::vector<int> order;
    AddOptimalPolyOrder(mode, target, pointers, list.lastPosition, starts, order, evenOnly, closedFlags);

    bool firstDone = false;
    auto append = [&list](LineConfig *cfg, const IntPoint &point) {
        list.GetLatestLine(cfg)->path.push_back(point);
        list.lastPosition = point;
    };
    for (const int index : order) {
        if (!SliceRunFlag::sliceFlag)
            break;
        const std::size_t i = static_cast<std::size_t>(index);
        const Path &path = paths[i];
        const int n = static_cast<int>(path.size());
        int s = starts[i];
        if (n == 0 || s < 0 || s >= n)
            continue;
        // Without a second config an open path is drawn in one stroke, so it has to begin at an
        // end: with n = 5, a start of 2 becomes 0 while 4 stays and runs backwards.
        if (!closed && !secondConfig && s != n - 1)
            s = 0;

        // Both are read before AddMovePt, so they describe the state the travel leaves from.
        const IntPoint previous = list.lastPosition;
        const bool forced = list.forceRetract;
        const IntPoint &start = path[static_cast<std::size_t>(s)];
        list.AddMovePt(start);
        if (!firstDone) {
            first = start;
            firstDone = true;
        }
        // A retraction already forced before the move is kept; otherwise it is dropped when the
        // region test accepts the straight segment from previous to start.
        if (markTest && !forced) {
            GCodeLine &travel = list.lines.back();
            if (travel.retract && TestLineInIntervalRegions(layer, enable, Path{previous, start}))
                travel.retract = false;
        }

        const bool asOpen = isOpen(closedFlags, i) || !closed;
        if (secondConfig) {
            // The config depends on the vertex a segment arrives at. For a closed path with
            // evenOnly, n = 4 and s = 0, segments to 1 and 3 use config, those to 2 and 0 use
            // secondConfig.
            auto configFor = [&](int j) { return evenOnly && j % 2 == 0 ? secondConfig : config; };
            // An open path entered in the middle is drawn in two strokes. With n = 5 and s = 2 it
            // goes to 3 and 4, travels to 0, then goes to 1 and 2, covering each segment once.
            if (asOpen && s > 0 && s < n - 1) {
                for (int j = s + 1; j < n; ++j)
                    append(configFor(j), path[static_cast<std::size_t>(j)]);
                list.AddMovePt(path[0]);
                for (int j = 1; j <= s; ++j)
                    append(configFor(j), path[static_cast<std::size_t>(j)]);
            } else if (asOpen) {
                if (s == n - 1)
                    for (int j = n - 2; j >= 0; --j)
                        append(configFor(j), path[static_cast<std::size_t>(j)]);
                else
                    for (int j = 1; j < n; ++j)
                        append(configFor(j), path[static_cast<std::size_t>(j)]);
            } else {
                for (int k = 1; k < n; ++k) {
                    const int j = (s + k) % n;
                    append(configFor(j), path[static_cast<std::size_t>(j)]);
                }
                // Returning to the start closes the loop; with two points that would only retrace
                // the same segment.
                if (n > 2)
                    append(configFor(s), start);
            }
            continue;
        }
        // The path's points go into one line (made by the first of them):
        // room for all of them at once.
        if (n >= 2) {
            GCodeLine *line = list.GetLatestLine(config);
            line->path.reserve(line->path.size() + static_cast<std::size_t>(n));
        }
        if (asOpen) {
            if (s == n - 1)
                for (int j = n - 2; j >= 0; --j)
                    append(config, path[static_cast<std::size_t>(j)]);
            else
                for (int j = 1; j < n; ++j)
                    append(config, path[static_cast<std::size_t>(j)]);
        } else {
            for (int k = 1; k < n; ++k)
                append(config, path[static_cast<std::size_t>((s + k) % n)]);
            if (n > 2)
                append(config, start);
        }
    }
    return first;
}

// Only X is compared, and strictly, so the earlier point stays on a tie. The caller must give
// leftmost a starting value.
void TestAndSetLeftMostPt(const IntPoint &point, IntPoint &leftmost)
{
    if (point.X < leftmost.X)
        leftmost = point;
}
