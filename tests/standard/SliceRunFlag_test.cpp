#include "PolygonFixtures.h"
#include "standard/PolygonSimplify.h"
#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace slice_run_flag_test {

using ClipperLib::Path;
using ClipperLib::Paths;

namespace {
// Many wavy rings: plenty of work for the simplifier, and each one visibly changes.
Paths manyRings(int count, int points)
{
    Paths set;
    set.reserve(count);
    for (int r = 0; r < count; ++r) {
        Path ring;
        ring.reserve(points);
        for (int i = 0; i < points; ++i) {
            const double a = 2 * M_PI * i / points;
            const double radius = 100000 + 30 * std::sin(17.0 * a) + 3 * (i % 2);
            ring.emplace_back(static_cast<long long>(radius * std::cos(a)),
                              static_cast<long long>(radius * std::sin(a)));
        }
        set.push_back(std::move(ring));
    }
    return set;
}
} // namespace

// A stopper that came only after the work had ended (a busy machine) shows
// nothing: the run is taken again.
TEST(SliceRunFlag, ClearingFromAnotherThreadStopsLongWork)
{
    const Paths original = manyRings(3000, 1000);
    for (int attempt = 0; attempt < 5; ++attempt) {
        Paths set = original;
        SliceRunning running;
        std::atomic<bool> started(false), ended(false), clearedWhileRunning(false);
        std::thread stopper([&] {
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            SliceRunFlag::sliceFlag = false;
            clearedWhileRunning = !ended;
        });
        started = true;
        simplifyPolys(set, 12);
        ended = true;
        stopper.join();
        if (!clearedWhileRunning)
            continue;

        // The work stopped early: the last ring was never visited.
        ASSERT_EQ(set.size(), original.size());
        EXPECT_EQ(set.back(), original.back());
        return;
    }
    FAIL() << "the flag was never cleared while the work ran";
}

} // namespace slice_run_flag_test
