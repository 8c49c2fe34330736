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

// Rings are visited in order, each after a look at the flag, so wherever the
// flag falls the set is a run of simplified rings followed by untouched ones.
// The fall can come before the first look or after the last one (a busy
// machine): such a run proves nothing about the looks between and is taken
// again.
TEST(SliceRunFlag, ClearingFromAnotherThreadStopsLongWork)
{
    const Paths original = manyRings(3000, 1000);
    Paths one = {original.front()}; // the rings are all alike
    {
        SliceRunning running;
        simplifyPolys(one, 12);
    }
    ASSERT_EQ(one.size(), 1u);
    const Path simplified = one.front();
    ASSERT_FALSE(simplified == original.front());

    for (int attempt = 0; attempt < 5; ++attempt) {
        Paths set = original;
        SliceRunning running;
        std::atomic<bool> started(false);
        std::thread stopper([&] {
            while (!started)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            SliceRunFlag::sliceFlag = false;
        });
        started = true;
        simplifyPolys(set, 12);
        stopper.join();

        ASSERT_EQ(set.size(), original.size());
        size_t done = 0;
        while (done < set.size() && set[done] == simplified)
            ++done;
        for (size_t i = done; i < set.size(); ++i)
            ASSERT_TRUE(set[i] == original.front()) << "ring " << i << " of a run stopped after " << done;
        if (done > 0 && done < set.size())
            return;
    }
    FAIL() << "the flag never fell between two rings";
}

} // namespace slice_run_flag_test
