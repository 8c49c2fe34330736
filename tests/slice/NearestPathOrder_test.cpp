/*
 * Compares greedyNearestPathOrder with scanOrder, a plain reference that looks at the whole set
 * again for each pick. expectSameOrder gives both the same paths, provisional starts and position,
 * then demands the same picks and the same starts, so even ties must fall alike. The random sets
 * use fixed seeds and many equal costs, which makes a failure repeatable and the tie rules
 * visible.
 */
#include "slice/NearestPathOrder.h"

#include "standard/PointHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace nearest_path_order_test {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

namespace {

// The plain greedy scan over all paths in index order, as the reference.
void scanOrder(const std::vector<const Path *> &paths, std::vector<int> &starts, IntPoint p, std::vector<int> &picks)
{
    const std::size_t count = paths.size();
    std::vector<bool> picked(count, false);
    // Zero means there is no previous line direction, so the first pick is judged by distance
    // alone.
    IntPoint n(0, 0);
    for (;;) {
        int best = -1, bestStart = -1;
        float bestCost = 0.0f;
        for (std::size_t i = 0; i < count; ++i) {
            const Path &path = *paths[i];
            if (picked[i] || path.empty())
                continue;
            int start = starts[i];
            float cost = 0.0f;
            // A line may be entered from either end, so its provisional start is ignored, even a
            // negative one.
            if (path.size() == 2) {
                // n stands at right angles to the last line, so a parallel candidate adds 0. With
                // both vectors at length 1000, a crossing one adds 1000 * 1000 / 10000 = 100 to
                // the squared distance, which is enough to settle near ties.
                const long long across =
                    std::llabs(PtDotVector(n, PtNormal(PtDiffVector(path[1], path[0]), 1000))) / 10000;
                // The rounding to float is part of the order: above 16777216 neighbouring whole
                // numbers can become equal, and such ties go to the first end here and to the
                // lower index below.
                const float c0 = static_cast<float>(PtSquare(PtDiffVector(path[0], p)) + across);
                const float c1 = static_cast<float>(PtSquare(PtDiffVector(path[1], p)) + across);
                start = c1 < c0 ? 1 : 0;
                cost = c1 < c0 ? c1 : c0;
            } else {
                // A negative start marks a path that cannot be entered, so it is never picked.
                if (start < 0)
                    continue;
                cost = static_cast<float>(PtSquare(PtDiffVector(path[static_cast<std::size_t>(start)], p)));
            }
            // The strict comparison keeps the path with the lowest index when costs are equal.
            if (best < 0 || cost < bestCost) {
                best = static_cast<int>(i);
                bestStart = start;
                bestCost = cost;
            }
        }
        if (best < 0)
            return;
        const Path &path = *paths[static_cast<std::size_t>(best)];
        picked[static_cast<std::size_t>(best)] = true;
        starts[static_cast<std::size_t>(best)] = bestStart;
        picks.push_back(best);
        if (path.size() == 2) {
            const IntPoint &from = path[static_cast<std::size_t>(bestStart)];
            // A line entered at one end is left at the other, so entering at 1 puts the next
            // search at point 0.
            const IntPoint &to = path[static_cast<std::size_t>(1 - bestStart)];
            p = to;
            n = PtCrossZ(PtNormal(PtDiffVector(to, from), 1000));
        } else {
            // A loop ends where it began, and it leaves no direction for the next line to follow.
            p = path[static_cast<std::size_t>(bestStart)];
            n = IntPoint(0, 0);
        }
    }
}

void expectSameOrder(const Paths &set, const std::vector<int> &provisional, const IntPoint &current)
{
    std::vector<const Path *> pointers;
    for (const Path &path : set)
        pointers.push_back(&path);
    // The starts are read and then overwritten with the ends chosen, so each run needs its own
    // copy.
    std::vector<int> expectedStarts = provisional, startsFound = provisional;
    std::vector<int> expected, found;
    scanOrder(pointers, expectedStarts, current, expected);
    const std::atomic<bool> running{true};
    greedyNearestPathOrder(pointers, startsFound.data(), current, found, running);
    ASSERT_EQ(found, expected);
    EXPECT_EQ(startsFound, expectedStarts);
}

// Parallel fill lines on a regular pitch (many equal costs), cut into pieces
// by a few holes, in scrambled or scan order.
Paths fillLines(std::mt19937 &random, int count, bool scramble, long long pitch)
{
    Paths lines;
    for (int i = 0; i < count; ++i) {
        const long long y = i * pitch;
        long long x = 0;
        // Each row gets one to three pieces of 1000 to 20999 units with gaps of 500, and about
        // half of them are reversed so that the better end varies.
        const int pieces = 1 + static_cast<int>(random() % 3);
        for (int k = 0; k < pieces; ++k) {
            const long long length = 1000 + static_cast<long long>(random() % 20000);
            Path line{IntPoint(x, y), IntPoint(x + length, y)};
            if (random() % 2)
                std::swap(line[0], line[1]);
            lines.push_back(line);
            x += length + 500;
        }
    }
    if (scramble)
        std::shuffle(lines.begin(), lines.end(), random);
    return lines;
}

TEST(NearestPathOrder, FillLinesMatchThePlainScan)
{
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const Paths lines = fillLines(random, 30 + round * 25, round % 2 == 0, round % 3 == 0 ? 100 : 137);
        const std::vector<int> provisional(lines.size(), 0);
        const IntPoint current(static_cast<long long>(random() % 60000) - 20000,
                               static_cast<long long>(random() % 60000) - 20000);
        expectSameOrder(lines, provisional, current);
    }
}

// Loops, points, open pieces, empty paths, paths without a start, exact
// duplicates and a start point far off the set, small and large sets.
TEST(NearestPathOrder, MixedPathsMatchThePlainScan)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int count = round < 10 ? 1 + round * 4 : 40 + round * 8;
        const long long spread = round % 4 == 0 ? 300 : 40000; // crowded sets tie often
        Paths set;
        std::vector<int> provisional;
        for (int i = 0; i < count; ++i) {
            // Kind 0 is an empty path, 1 a point, 2 a line, and 3 and 4 have three to eight
            // points, 4 without a start. Kind 5 repeats an earlier path, or makes a new one while
            // the set is empty.
            const int kind = static_cast<int>(random() % 6);
            if (kind == 5 && !set.empty()) {
                set.push_back(set[random() % set.size()]);
                // A repeated path starts at its last vertex, which gives -1 for an empty one.
                provisional.push_back(set.back().size() == 2 ? 0 : static_cast<int>(set.back().size()) - 1);
                continue;
            }
            Path path;
            const int points = kind == 0 ? 0 : kind == 1 ? 1 : kind == 2 ? 2 : 3 + static_cast<int>(random() % 6);
            for (int k = 0; k < points; ++k)
                path.emplace_back(static_cast<long long>(random() % spread), static_cast<long long>(random() % spread));
            // The emptiness test must come first, as it keeps the remainder from dividing by zero.
            provisional.push_back(path.empty() || kind == 4 ? -1 : static_cast<int>(random() % path.size()));
            set.push_back(path);
        }
        // From the far point the squared distances are about 7.4 * 10^13, where floats are 8388608
        // apart, so many different distances tie.
        const IntPoint current = round % 5 == 0 ? IntPoint(-5000000, 7000000)
                                                : IntPoint(static_cast<long long>(random() % spread),
                                                           static_cast<long long>(random() % spread));
        expectSameOrder(set, provisional, current);
    }
}

TEST(NearestPathOrder, StopsWhenTheFlagFalls)
{
    std::mt19937 random(3);
    const Paths lines = fillLines(random, 100, true, 100);
    std::vector<const Path *> pointers;
    for (const Path &path : lines)
        pointers.push_back(&path);
    std::vector<int> starts(lines.size(), 0), picks;
    const std::atomic<bool> stopped{false};
    greedyNearestPathOrder(pointers, starts.data(), IntPoint(0, 0), picks, stopped);
    EXPECT_TRUE(picks.empty());
}

} // namespace

} // namespace nearest_path_order_test
