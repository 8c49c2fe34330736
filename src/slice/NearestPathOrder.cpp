#include "slice/NearestPathOrder.h"

#include "standard/PointHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using ClipperLib::IntPoint;
using ClipperLib::Path;

namespace {

// Below this many paths a plain scan is as quick as the grid.
const std::size_t kGridThreshold = 48;

struct Candidate
{
    int index = -1;
    int start = -1;
    float cost = 0.0f;

    // Cheaper, or as cheap with a lower index: the path a scan in index order keeps.
    bool beats(const Candidate &other) const
    {
        return other.index < 0 || cost < other.cost || (cost == other.cost && index < other.index);
    }
};

// What costing needs of each path, gathered once into one flat table: the
// search costs every candidate many times and should not follow each path's
// own vector to do so.
class PathCosts
{
public:
    PathCosts(const std::vector<const Path *> &paths, const int *starts) : records(paths.size())
    {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const Path &path = *paths[i];
            Record &r = records[i];
            if (path.size() == 2) {
                r.kind = Line;
                r.a = path[0];
                r.b = path[1];
                r.direction = PtNormal(PtDiffVector(path[1], path[0]), 1000);
            } else if (!path.empty() && starts[i] >= 0) {
                r.kind = Loop;
                r.start = starts[i];
                r.a = path[static_cast<std::size_t>(starts[i])];
            }
        }
    }

    std::size_t size() const { return records.size(); }
    // False for an empty path and a loop without a start.
    bool takeable(std::size_t i) const { return records[i].kind != None; }

    // False when path i cannot be taken.
    bool cost(std::size_t i, const IntPoint &p, const IntPoint &n, Candidate &out) const
    {
        if (!takeable(i))
            return false;
        const Record &r = records[i];
        out.index = static_cast<int>(i);
        if (r.kind == Line) {
            const long long across = std::llabs(PtDotVector(n, r.direction)) / 10000;
            const float c0 = static_cast<float>(PtSquare(PtDiffVector(r.a, p)) + across);
            const float c1 = static_cast<float>(PtSquare(PtDiffVector(r.b, p)) + across);
            out.start = c1 < c0 ? 1 : 0;
            out.cost = c1 < c0 ? c1 : c0;
            return true;
        }
        out.start = r.start;
        out.cost = static_cast<float>(PtSquare(PtDiffVector(r.a, p)));
        return true;
    }

    // The points a path can be entered at (none when it cannot be taken).
    template <typename F>
    void forEachEntry(std::size_t i, F f) const
    {
        const Record &r = records[i];
        if (takeable(i))
            f(r.a);
        if (r.kind == Line)
            f(r.b);
    }

private:
    enum Kind : unsigned char
    {
        None,
        Loop,
        Line
    };
    struct Record
    {
        IntPoint a;         // a loop's start point, a line's first end
        IntPoint b;         // a line's second end
        IntPoint direction; // a line's direction, scaled to length 1000
        int start = -1;     // a loop's start index
        Kind kind = None;
    };
    std::vector<Record> records;
};

// Entry points of the paths not yet taken, in square cells. The cost of a
// path is at least the float of the squared distance to its nearest entry
// point (the line term is never negative and float rounding keeps order), so
// rings of cells around the query point can stop as soon as the nearest
// unvisited ring is dearer than the best found.
class EntryGrid
{
public:
    explicit EntryGrid(const PathCosts &costs) : costs(costs)
    {
        long long minX = std::numeric_limits<long long>::max(), minY = minX;
        long long maxX = std::numeric_limits<long long>::min(), maxY = maxX;
        std::size_t entries = 0;
        for (std::size_t i = 0; i < costs.size(); ++i)
            costs.forEachEntry(i, [&](const IntPoint &q) {
                minX = std::min<long long>(minX, q.X);
                minY = std::min<long long>(minY, q.Y);
                maxX = std::max<long long>(maxX, q.X);
                maxY = std::max<long long>(maxY, q.Y);
                ++entries;
            });
        if (entries == 0)
            return;
        originX = minX;
        originY = minY;
        const double width = static_cast<double>(maxX - minX) + 1.0;
        const double height = static_cast<double>(maxY - minY) + 1.0;
        // About one entry per cell, at most 1024 cells a side.
        double side = std::sqrt(width * height / static_cast<double>(entries));
        side = std::max({side, width / 1024.0, height / 1024.0, 1.0});
        cell = static_cast<long long>(std::ceil(side));
        columns = static_cast<int>((maxX - minX) / cell) + 1;
        rows = static_cast<int>((maxY - minY) / cell) + 1;
        // One flat list of path indices ordered by cell: cell c holds
        // entries[first[c], first[c] + used[c]).
        const std::size_t cellCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
        first.assign(cellCount + 1, 0);
        used.assign(cellCount, 0);
        for (std::size_t i = 0; i < costs.size(); ++i)
            costs.forEachEntry(i, [&](const IntPoint &q) { ++first[cellIndex(q) + 1]; });
        for (std::size_t c = 0; c < cellCount; ++c)
            first[c + 1] += first[c];
        this->entries.resize(entries);
        for (std::size_t i = 0; i < costs.size(); ++i)
            costs.forEachEntry(i, [&](const IntPoint &q) {
                const std::size_t c = cellIndex(q);
                this->entries[static_cast<std::size_t>(first[c] + used[c]++)] = Slot{q, static_cast<int>(i)};
            });
    }

    void remove(std::size_t i)
    {
        costs.forEachEntry(i, [&](const IntPoint &q) {
            const std::size_t c = cellIndex(q);
            Slot *begin = entries.data() + first[c];
            Slot *end = begin + used[c];
            Slot *it = std::find_if(begin, end, [i](const Slot &s) { return s.index == static_cast<int>(i); });
            if (it != end) {
                *it = *(end - 1);
                --used[c];
            }
        });
    }

    Candidate nearest(const IntPoint &p, const IntPoint &n) const
    {
        Candidate best;
        if (used.empty())
            return best;
        const long long cx = floorDiv(p.X - originX, cell);
        const long long cy = floorDiv(p.Y - originY, cell);
        // Rings nearer than the grid are empty; past the farthest corner nothing is left.
        const long long firstRing = std::max({0LL, -cx, cx - (columns - 1), -cy, cy - (rows - 1)});
        const long long lastRing =
            std::max({std::llabs(cx), std::llabs(cx - (columns - 1)), std::llabs(cy), std::llabs(cy - (rows - 1))});
        for (long long r = firstRing; r <= lastRing; ++r) {
            // Every entry in ring r or beyond lies at least (r - 1) cells away.
            if (best.index >= 0 && r > 0) {
                const long long gap = (r - 1) * cell;
                if (static_cast<float>(gap * gap) > best.cost)
                    break;
            }
            visitRing(cx, cy, r, [&](std::size_t at) {
                const Slot *list = entries.data() + first[at];
                for (int e = 0; e < used[at]; ++e) {
                    // An entry dearer than the best even without the line
                    // term cannot win through this end; a line's other end
                    // is costed where that end lies (or lies beyond the
                    // rings searched, dearer still).
                    if (best.index >= 0 && static_cast<float>(PtSquare(PtDiffVector(list[e].at, p))) > best.cost)
                        continue;
                    Candidate c;
                    if (costs.cost(static_cast<std::size_t>(list[e].index), p, n, c) && c.beats(best))
                        best = c;
                }
            });
        }
        return best;
    }

private:
    static long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    std::size_t cellIndex(const IntPoint &q) const
    {
        const std::size_t column = static_cast<std::size_t>((q.X - originX) / cell);
        const std::size_t row = static_cast<std::size_t>((q.Y - originY) / cell);
        return row * static_cast<std::size_t>(columns) + column;
    }

    template <typename F>
    void visitRing(long long cx, long long cy, long long r, F f) const
    {
        auto visit = [&](long long x, long long y) {
            if (x >= 0 && y >= 0 && x < columns && y < rows)
                f(static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x));
        };
        if (r == 0) {
            visit(cx, cy);
            return;
        }
        const long long x0 = std::max(cx - r, 0LL), x1 = std::min(cx + r, static_cast<long long>(columns) - 1);
        for (long long x = x0; x <= x1; ++x) {
            visit(x, cy - r);
            visit(x, cy + r);
        }
        const long long y0 = std::max(cy - r + 1, 0LL), y1 = std::min(cy + r - 1, static_cast<long long>(rows) - 1);
        for (long long y = y0; y <= y1; ++y) {
            visit(cx - r, y);
            visit(cx + r, y);
        }
    }

    const PathCosts &costs;
    long long originX = 0;
    long long originY = 0;
    long long cell = 1;
    int columns = 0;
    int rows = 0;
    std::vector<int> first; // per cell, where its entries begin (one more at the end)
    std::vector<int> used;  // per cell, how many of its entries are still there
    struct Slot
    {
        IntPoint at; // the entry point
        int index;   // its path
    };
    std::vector<Slot> entries; // cell by cell
};

// The point the order moves on to and the normal of the line just taken
// (zero after a loop or a point).
void advance(const Path &path, int start, IntPoint &p, IntPoint &n)
{
    if (path.size() == 2) {
        const IntPoint &from = path[static_cast<std::size_t>(start)];
        const IntPoint &to = path[static_cast<std::size_t>(1 - start)];
        p = to;
        n = PtCrossZ(PtNormal(PtDiffVector(to, from), 1000));
    } else {
        p = path[static_cast<std::size_t>(start)];
        n = IntPoint(0, 0);
    }
}

} // namespace

void greedyNearestPathOrder(const std::vector<const Path *> &paths, int *starts, const IntPoint &current,
                            std::vector<int> &picks, const std::atomic<bool> &keepRunning)
{
    const std::size_t count = paths.size();
    const PathCosts costs(paths, starts);
    IntPoint p = current;
    IntPoint n(0, 0);

    if (count < kGridThreshold) {
        // The paths still to take; the cheapest is the same whatever order
        // they are scanned in, as ties go to the lowest index.
        std::vector<std::size_t> left;
        left.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            if (costs.takeable(i))
                left.push_back(i);
        while (keepRunning && !left.empty()) {
            Candidate best;
            std::size_t at = 0;
            for (std::size_t k = 0; k < left.size(); ++k) {
                Candidate c;
                costs.cost(left[k], p, n, c);
                if (c.beats(best)) {
                    best = c;
                    at = k;
                }
            }
            left[at] = left.back();
            left.pop_back();
            const std::size_t b = static_cast<std::size_t>(best.index);
            starts[b] = best.start;
            picks.push_back(best.index);
            advance(*paths[b], best.start, p, n);
        }
        return;
    }

    EntryGrid grid(costs);
    while (keepRunning) {
        const Candidate best = grid.nearest(p, n);
        if (best.index < 0)
            return;
        const std::size_t b = static_cast<std::size_t>(best.index);
        grid.remove(b); // before the start changes: the entries are found by it
        starts[b] = best.start;
        picks.push_back(best.index);
        advance(*paths[b], best.start, p, n);
    }
}
