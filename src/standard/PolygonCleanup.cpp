/*
 * Filters path sets in place: splits polylines at out-of-range points, strips spikes from closed
 * paths and drops paths that are too short, too small or empty. Except for the splitting, which
 * builds a new set and swaps it in, the functions give compactPaths a callback whose verdict keeps
 * or erases a path. The two size filters also read the shared slicing flag and answer Stop once it
 * is cleared.
 */
#include "PolygonCleanup.h"
#include "PathCompaction.h"
#include "PointHelpers.h"
#include "PolygonLocate.h"
#include "PolygonMeasures.h"
#include "PolygonRange.h"
#include "SliceRunFlag.h"

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

void ProcessPolyLinesValid(Paths &lines)
{
    Paths rebuilt;
    for (const Path &path : lines) {
        size_t start = 0;
        const size_t n = path.size();
        while (start < n) {
            size_t bad = start;
            while (bad < n && IsPointInRange(path[bad]))
                ++bad;
            // The last run is kept whatever its length; the two-point minimum applies only to runs
            // ended by a bad point.
            if (bad == n) {
                rebuilt.emplace_back(path.begin() + start, path.end());
                break;
            }
            if (bad - start >= 2)
                rebuilt.emplace_back(path.begin() + start, path.begin() + bad);
            start = bad + 1;
        }
    }
    lines.swap(rebuilt);
}

void cleanDegeneratePolys(Paths &polys)
{
    compactPaths(polys, [](Path &path) {
        const size_t n = path.size();
        Path kept;
        bool changed = false;
        for (size_t i = 0; i < n; ++i) {
            const IntPoint &v = path[i];
            // All earlier vertices were dropped, so the last one has no kept neighbour to be
            // tested with. A path of one point also ends here, unchanged, and is kept.
            if (kept.empty() && i == n - 1)
                break;
            // The neighbour before is the last kept vertex, not the last one read, so each test
            // sees the path as already cleaned.
            const IntPoint prev = kept.empty() ? path[n - 1] : kept.back();
            const IntPoint next = (i == n - 1) ? kept.front() : path[i + 1];
            if (!checkTriangle(prev, v, next)) {
                kept.push_back(v);
                continue;
            }
            changed = true;
            // Dropping v joins the kept tail to next, which can expose another spike. With (0,0),
            // (10,0) kept, v = (20,0) and next = (10,0), v goes first and then the kept (10,0),
            // because next repeats it.
            while (kept.size() >= 2 && checkTriangle(kept[kept.size() - 2], kept.back(), next))
                kept.pop_back();
        }
        if (!changed)
            return PathVerdict::Keep;
        // Fewer than three remaining vertices enclose no area.
        if (kept.size() < 3)
            return PathVerdict::Erase;
        path.swap(kept);
        return PathVerdict::Keep;
    });
}

void cleanSmallPolys(Paths &polys, bool closed, int width)
{
    // Width 400 gives 1000; fractions are cut, so width 3 gives 7.
    const long long limit = static_cast<int>(width * 2.5);
    compactPaths(polys, [&](const Path &path) {
        if (!SliceRunFlag::sliceFlag)
            return PathVerdict::Stop;
        if (path.size() < (closed ? 3u : 2u))
            return PathVerdict::Erase;
        long long sum = 0;
        for (size_t i = 1; i < path.size(); ++i) {
            if (i > 1 && !SliceRunFlag::sliceFlag)
                return PathVerdict::Stop;
            sum += PtLength(PtDiffVector(path[i], path[i - 1]));
            // Leaves early, since the sum can only grow. A length equal to the limit is kept too.
            if (sum > limit)
                return PathVerdict::Keep;
        }
        return sum < limit ? PathVerdict::Erase : PathVerdict::Keep;
    });
}

void filterSmallPolys(Paths &polys, long long minArea)
{
    compactPaths(polys, [&](const Path &path) {
        if (!SliceRunFlag::sliceFlag)
            return PathVerdict::Stop;
        // Measures the box, not the figure, so a thin diagonal path counts with its full extent.
        const IntPoint box = PolyBoundingBox(path);
        return box.X * box.Y < minArea ? PathVerdict::Erase : PathVerdict::Keep;
    });
}

void PolyRemoveEmpty(Paths &polys)
{
    compactPaths(polys, [](const Path &path) { return path.empty() ? PathVerdict::Erase : PathVerdict::Keep; });
}
