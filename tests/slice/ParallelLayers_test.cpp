/*
 * Checks what forEachLayerInParallel promises its caller: each index runs once, ticks arrive on
 * the calling thread, a lowered flag skips the remaining work, and the earliest failure is thrown
 * to the caller. Pieces run at the same time, so what they count is atomic, while the tick
 * counters can be plain.
 */
#include "slice/ParallelLayers.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <stdexcept>
#include <thread>
#include <vector>

namespace parallel_layers_test {

namespace {

// Runs with four threads on this thread, whatever the machine has.
struct FourThreads
{
    // Member initialisers run before the constructor body, so this holds the old setting, which
    // the destructor puts back.
    int before = omp_get_max_threads();
    FourThreads() { omp_set_num_threads(4); }
    ~FourThreads() { omp_set_num_threads(before); }
};

TEST(ParallelLayers, EveryPieceOnceAndTicksOnTheCallingThread)
{
    FourThreads threads;
    std::atomic<bool> running{true};
    std::vector<std::atomic<int>> runs(500);
    int ticks = 0;
    bool tickedElsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    EXPECT_TRUE(forEachLayerInParallel(
        500, running, [&](int64_t i) { ++runs[static_cast<std::size_t>(i)]; },
        [&] {
            ++ticks;
            tickedElsewhere = tickedElsewhere || std::this_thread::get_id() != caller;
        }));
    for (const auto &count : runs)
        EXPECT_EQ(count.load(), 1);
    EXPECT_EQ(ticks, 500);
    EXPECT_FALSE(tickedElsewhere);
}

TEST(ParallelLayers, FallenFlagSkipsTheRest)
{
    FourThreads threads;
    std::atomic<bool> running{true};
    std::atomic<int> ran{0};
    EXPECT_FALSE(forEachLayerInParallel(10000, running, [&](int64_t i) {
        ++ran;
        if (i == 20)
            running = false;
    }));
    // Pieces already under way may still finish after piece 20 lowers the flag, so the exact count
    // is open.
    EXPECT_LT(ran.load(), 10000);

    // The flag is still down, so the second call must not run a single piece.
    ran = 0;
    EXPECT_FALSE(forEachLayerInParallel(100, running, [&](int64_t) { ++ran; }));
    EXPECT_EQ(ran.load(), 0);
}

// The exception a plain loop would meet first comes out, after every piece
// before it has run; nothing escapes on a worker thread.
TEST(ParallelLayers, FirstFailureIsThrownOnTheCallingThread)
{
    FourThreads threads;
    for (const int64_t firstBad : {0, 7, 311}) {
        SCOPED_TRACE(firstBad);
        std::atomic<bool> running{true};
        std::vector<std::atomic<int>> runs(400);
        try {
            forEachLayerInParallel(400, running, [&](int64_t i) {
                ++runs[static_cast<std::size_t>(i)];
                // Later pieces fail too and may do so sooner: with 7, pieces 12 and 399 also
                // throw, yet 7 must come out.
                if (i == firstBad || i == firstBad + 5 || i == 399)
                    throw std::runtime_error(std::to_string(i));
            });
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), std::to_string(firstBad));
        }
        for (int64_t i = 0; i <= firstBad; ++i)
            EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << i;
    }
}

} // namespace

} // namespace parallel_layers_test
