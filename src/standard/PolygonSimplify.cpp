/*
 * Thins integer paths in two passes, a cheap distance filter and then Douglas-Peucker on what is
 * left, for closed outlines and open polylines. The list versions pass each path to the
 * single-path ones through compactPaths and answer with a verdict, checking the slicing flag
 * before each path. A closed path that collapses is emptied, while an open one of three or more
 * points keeps at least two.
 */
#include "PolygonSimplify.h"
#include "PathCompaction.h"
#include "PointHelpers.h"
#include "PolygonLocate.h"
#include "SliceRunFlag.h"
#include <algorithm>
#include <utility>
#include <vector>

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Builds a new path and swaps it in at the end. The two passes treat equality differently: with
// tolerance 10, a point 10 away from the last one taken passes the filter (100 >= 100), but one 10
// off its segment is dropped later (100 > 100 fails).
void DouglasPeuckerSimplifier(Path &path, int tolerance, bool closed)
{
    if (tolerance <= 0 || path.size() < 3)
        return;
    // Squared in 64 bits: any 32-bit tolerance fits.
    const long long tolerance2 = static_cast<long long>(tolerance) * tolerance;

    // Radial pre-filter: drop points closer than the tolerance to the last one
    // taken. A closed path is walked as if its first point were repeated at
    // its end.
    const size_t last = closed ? path.size() : path.size() - 1;
    Path candidates;
    candidates.reserve(last + 1);
    candidates.push_back(path.front());
    for (size_t i = 1; i < last; ++i)
        if (PtSquare(PtDiffVector(path[i], candidates.back())) >= tolerance2)
            candidates.push_back(path[i]);
    candidates.push_back(closed ? path.front() : path.back());

    std::vector<char> keep(candidates.size(), 0);
    keep.front() = 1;
    keep.back() = 1;
    // Index ranges still to be examined; an explicit stack keeps a long path from exhausting the
    // call stack.
    std::vector<std::pair<size_t, size_t>> stack;
    stack.emplace_back(0, candidates.size() - 1);
    while (!stack.empty()) {
        const std::pair<size_t, size_t> range = stack.back();
        stack.pop_back();
        const size_t a = range.first, b = range.second;
        if (b <= a + 1)
            continue;
        long long best = -1;
        size_t bestIndex = a;
        for (size_t k = a + 1; k < b; ++k) {
            const long long d = point2SegmentDistance2(candidates[k], candidates[a], candidates[b]);
            if (d >= best) {
                best = d;
                bestIndex = k;
            }
        }
        if (best > tolerance2) {
            keep[bestIndex] = 1;
            stack.emplace_back(bestIndex, b);
            stack.emplace_back(a, bestIndex); // left half first
        }
    }

    Path rebuilt;
    rebuilt.reserve(static_cast<size_t>(std::count(keep.begin(), keep.end(), 1)));
    for (size_t i = 0; i < candidates.size(); ++i)
        if (keep[i])
            rebuilt.push_back(candidates[i]);
    // A closed path still carries its first point repeated at the end: a square arrives here with
    // 5 points and leaves with 4. A collapsed one ends with 2, which simplifyPoly takes as the
    // sign to empty it.
    if (rebuilt.size() >= 3 && rebuilt.back() == rebuilt.front())
        while (rebuilt.size() > 2 && rebuilt.back() == rebuilt.front())
            rebuilt.pop_back();
    path.swap(rebuilt);
}

void simplifyPoly(Path &path, int tolerance)
{
    if (path.size() < 3) {
        path.clear();
        return;
    }
    DouglasPeuckerSimplifier(path, tolerance, true);
    if (path.size() < 3)
        path.clear();
}

// A tolerance of zero or less simplifies nothing but still erases the short paths.
void simplifyPolys(Paths &polys, int tolerance)
{
    compactPaths(polys, [&](Path &path) {
        if (!SliceRunFlag::sliceFlag)
            return PathVerdict::Stop;
        if (path.size() < 3)
            return PathVerdict::Erase;
        simplifyPoly(path, tolerance);
        return path.size() < 3 ? PathVerdict::Erase : PathVerdict::Keep;
    });
}

void simplifyOpenPoly(Path &path, int tolerance)
{
    if (path.size() >= 3)
        DouglasPeuckerSimplifier(path, tolerance, false);
}

void simplifyOpenPolys(Paths &polys, int tolerance)
{
    compactPaths(polys, [&](Path &path) {
        if (!SliceRunFlag::sliceFlag)
            return PathVerdict::Stop;
        simplifyOpenPoly(path, tolerance);
        // Only a path that came in with fewer than 2 points can be erased here.
        return path.size() < 2 ? PathVerdict::Erase : PathVerdict::Keep;
    });
}
