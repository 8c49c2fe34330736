#pragma once
// The greedy nearest-next order of a set of paths: from a moving point, the
// cheapest path not yet taken comes next. Large sets are searched through a
// grid of their start points, which finds exactly the path a scan of all
// paths in index order would: the same costs, compared the same way, and on
// equal cost the lowest index.
#include <polyclipping/clipper.hpp>

#include <atomic>
#include <vector>

// Appends the picking order to picks. starts holds one provisional start per
// path: paths of two points (lines) may be taken from either end, the end is
// written back to starts; any other path is entered at its provisional start
// and skipped when that is negative. Empty paths are never picked.
//
// Cost of a path from point p: the squared distance to its start, as a float.
// A line also adds how far it turns from the last line taken (so line fills
// zigzag: |n . d| / 10000, n the last line's normal, d the line's direction,
// both scaled to length 1000) and starts at its cheaper end (the first on a tie).
// Stops early when keepRunning falls.
void greedyNearestPathOrder(const std::vector<const ClipperLib::Path *> &paths, int *starts,
                            const ClipperLib::IntPoint &current, std::vector<int> &picks,
                            const std::atomic<bool> &keepRunning);
