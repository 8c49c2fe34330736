#include "slice/LayerContours.h"

#include "standard/PolygonMeasures.h"

#include <algorithm>
#include <limits>
#include <tuple>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

int64_t squaredDistance(const IntPoint &a, const IntPoint &b)
{
    const int64_t dx = a.X - b.X;
    const int64_t dy = a.Y - b.Y;
    return dx * dx + dy * dy;
}

// Both points within 10 micrometres on each axis and in distance.
bool closeEnough(const IntPoint &a, const IntPoint &b)
{
    const int64_t dx = a.X - b.X;
    const int64_t dy = a.Y - b.Y;
    return dx <= 10 && dx >= -10 && dy <= 10 && dy >= -10 && dx * dx + dy * dy <= 100;
}

void removeEmpty(Paths &paths)
{
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const Path &p) { return p.empty(); }), paths.end());
}

// Start points of the open pieces in 20 micrometre cells, sorted by cell and
// then by piece index. Start points never move while pieces are joined (only
// ends grow), so the table is built once per layer.
class StartCells
{
public:
    explicit StartCells(const Paths &open)
    {
        for (std::size_t i = 0; i < open.size(); ++i)
            if (!open[i].empty())
                entries.push_back({cell(open[i].front().X), cell(open[i].front().Y), i});
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return std::tie(a.cx, a.cy, a.index) < std::tie(b.cx, b.cy, b.index);
        });
    }

    // The lowest index >= from of a non-empty piece whose start lies at most
    // 399 um^2 from point (a gap under 20 um); -1 when none. Counts the pieces
    // it looks at in work.
    int64_t next(const Paths &open, const IntPoint &point, std::size_t from, int64_t &work) const
    {
        int64_t best = -1;
        const int64_t px = cell(point.X), py = cell(point.Y);
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                const Entry key{px + dx, py + dy, from};
                auto it = std::lower_bound(entries.begin(), entries.end(), key, [](const Entry &a, const Entry &b) {
                    return std::tie(a.cx, a.cy, a.index) < std::tie(b.cx, b.cy, b.index);
                });
                for (; it != entries.end() && it->cx == key.cx && it->cy == key.cy; ++it) {
                    if (best >= 0 && it->index >= static_cast<std::size_t>(best))
                        break;
                    ++work;
                    const Path &piece = open[it->index];
                    if (!piece.empty() && squaredDistance(point, piece.front()) <= 399) {
                        best = static_cast<int64_t>(it->index);
                        break;
                    }
                }
            }
        }
        return best;
    }

private:
    struct Entry
    {
        int64_t cx;
        int64_t cy;
        std::size_t index;
    };
    static int64_t cell(int64_t v) { return v >= 0 ? v / 20 : -((-v + 19) / 20); }
    std::vector<Entry> entries;
};

// Each piece in order takes, in index order, the pieces whose start lies
// under 20 micrometres from its growing end; a piece whose end comes back to
// its own start (with 3 points or more) is closed.
void gapJoin(Paths &polygons, Paths &open, const std::atomic<bool> &keepRunning, JoinResult &result, int64_t workLimit)
{
    const StartCells starts(open);
    for (std::size_t a = 0; a < open.size() && keepRunning; ++a) {
        std::size_t from = 0;
        while (!open[a].empty()) {
            if (result.work > workLimit) {
                result.limited = true;
                return;
            }
            const int64_t found = starts.next(open, open[a].back(), from, result.work);
            if (found < 0)
                break;
            const std::size_t b = static_cast<std::size_t>(found);
            from = b + 1;
            if (b == a) {
                if (open[a].size() >= 3) {
                    polygons.push_back(std::move(open[a]));
                    open[a].clear();
                }
                continue;
            }
            Path &target = open[a];
            Path &piece = open[b];
            const bool same = target.back() == piece.front();
            target.insert(target.end(), piece.begin() + (same ? 1 : 0), piece.end());
            Path().swap(piece);
        }
    }
}

// Repeatedly joins the nearest pair of ends (or closes a piece on itself)
// while any pair lies under 10 mm.
void nearestJoin(Paths &polygons, Paths &open, const std::atomic<bool> &keepRunning, JoinResult &result,
                 int64_t workLimit)
{
    const int64_t limit = 100000000; // (10 mm)^2
    while (keepRunning && !open.empty()) {
        int64_t best = limit;
        std::size_t bestA = 0, bestB = 0;
        bool found = false;
        bool endToEnd = false;
        // Nothing beats a distance of 0 and the first pair found wins ties, so
        // the search can stop at the first touching pair.
        for (std::size_t a = 0; a < open.size() && !(found && best == 0); ++a) {
            if (open[a].empty())
                continue;
            const IntPoint &last = open[a].back();
            for (std::size_t b = 0; b < open.size() && !(found && best == 0); ++b) {
                if (open[b].empty())
                    continue;
                if (++result.work > workLimit) {
                    result.limited = true;
                    return;
                }
                const int64_t toStart = squaredDistance(last, open[b].front());
                if (toStart < best) {
                    best = toStart;
                    bestA = a;
                    bestB = b;
                    endToEnd = false;
                    found = true;
                }
                if (a != b) {
                    const int64_t toEnd = squaredDistance(last, open[b].back());
                    if (toEnd < best) {
                        best = toEnd;
                        bestA = a;
                        bestB = b;
                        endToEnd = true;
                        found = true;
                    }
                }
            }
        }
        if (!found)
            return;

        if (bestA == bestB) {
            polygons.push_back(std::move(open[bestA]));
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(bestA));
            continue;
        }
        std::size_t keep = bestA, consumed = bestB;
        if (endToEnd) {
            // The longer piece keeps its direction; the other is reversed onto it.
            if (PolyPerimeter(open[bestA]) <= PolyPerimeter(open[bestB])) {
                keep = bestB;
                consumed = bestA;
            }
            std::reverse(open[consumed].begin(), open[consumed].end());
        }
        open[keep].insert(open[keep].end(), open[consumed].begin(), open[consumed].end());
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(consumed));
    }
}

} // namespace

void makePolygonsFromSegments(std::vector<PolygonSeg> &segments, Paths &polygons, Paths &openPolylines,
                              const FaceSegmentIndex &faceSegments,
                              const std::vector<NeighbourTriangleFace> &neighbours,
                              const std::atomic<bool> &keepRunning)
{
    if (segments.empty() || !keepRunning)
        return;
    const int64_t faceCount = static_cast<int64_t>(neighbours.size());
    for (std::size_t i = 0; i < segments.size() && keepRunning; ++i) {
        if (segments[i].used)
            continue;
        Path poly;
        poly.push_back(segments[i].start);
        bool closing = false;
        std::size_t cur = i;
        while (keepRunning) {
            PolygonSeg &seg = segments[cur];
            seg.used = true;
            poly.push_back(seg.end);
            closing = false;
            int64_t next = -1;
            if (seg.faceIndex >= 0 && seg.faceIndex < faceCount) {
                const NeighbourTriangleFace &around = neighbours[static_cast<std::size_t>(seg.faceIndex)];
                for (int e = 0; e < 3; ++e) {
                    const int face = around.face[e];
                    if (face < 0)
                        continue;
                    const int32_t j = faceSegments.find(face);
                    if (j < 0 || static_cast<std::size_t>(j) >= segments.size())
                        continue;
                    if (!closeEnough(seg.end, segments[static_cast<std::size_t>(j)].start))
                        continue;
                    if (static_cast<std::size_t>(j) == i)
                        closing = true;
                    if (!segments[static_cast<std::size_t>(j)].used)
                        next = j;
                }
            }
            if (next < 0)
                break;
            cur = static_cast<std::size_t>(next);
        }
        if (closing)
            polygons.push_back(std::move(poly));
        else
            openPolylines.push_back(std::move(poly));
    }
}

JoinResult joinOpenPolylines(Paths &polygons, Paths &open, const std::atomic<bool> &keepRunning, int64_t workLimit)
{
    JoinResult result;
    gapJoin(polygons, open, keepRunning, result, workLimit);
    removeEmpty(open);
    if (!result.limited)
        nearestJoin(polygons, open, keepRunning, result, workLimit);
    return result;
}
