/*
 * Checks a pipeline that runs a callback per layer while the test takes the layers in rising order
 * through waitFor. The callbacks and the test share atomics, because the work may run on other
 * threads. waitFor returns false at the end of the layers, at a failed layer or once the running
 * flag has fallen. finish closes a run and rethrows a callback's exception.
 */
#include "slice/LayerPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace layer_pipeline_test {

namespace {

TEST(LayerPipeline, LayersAreTakenInOrderOnceDone)
{
    std::atomic<bool> running{true};
    // Atomics can't be moved, so the vector gets its full size here and must not grow.
    std::vector<std::atomic<int>> made(300);
    LayerPipeline pipeline(300, running, 4, [&](int64_t k) { made[static_cast<std::size_t>(k)] = 1; });
    for (int64_t k = 0; k < 300; ++k) {
        ASSERT_TRUE(pipeline.waitFor(k));
        EXPECT_EQ(made[static_cast<std::size_t>(k)].load(), 1);
    }
    // 300 is one past the last layer, so false means the end here and not a failure, and the flag
    // must stay up.
    EXPECT_FALSE(pipeline.waitFor(300));
    pipeline.finish();
    EXPECT_TRUE(running.load());
}

// A failing layer ends the waiting at that layer; the failure comes out of
// finish() on the caller's thread, also when later layers wait for their turn.
TEST(LayerPipeline, FailureStopsTheTakerAndIsThrownAtFinish)
{
    // The huge lead lets layers 50 and 120 both throw; the lead of 3 holds layers back. In both
    // cases the exception of layer 50 must win.
    for (const int64_t lead : {INT64_MAX, int64_t{3}}) {
        SCOPED_TRACE(lead);
        std::atomic<bool> running{true};
        LayerPipeline pipeline(
            200, running, 4,
            [&](int64_t k) {
                if (k == 50 || k == 120)
                    throw std::runtime_error(std::to_string(k));
            },
            lead);
        int64_t taken = 0;
        while (pipeline.waitFor(taken))
            ++taken;
        EXPECT_EQ(taken, 50);
        try {
            pipeline.finish();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "50");
        }
    }
}

TEST(LayerPipeline, WorkRunsNoFurtherAheadThanItsLead)
{
    std::atomic<bool> running{true};
    std::atomic<int64_t> waited{0};
    std::atomic<int64_t> furthest{0};
    LayerPipeline pipeline(
        300, running, 4,
        [&](int64_t k) {
            // The taker stores its position before it calls waitFor. Otherwise layer 15, released
            // by waitFor(10), could be measured against 9 and count as 6 ahead.
            const int64_t ahead = k - waited.load();
            int64_t seen = furthest.load();
            // Keeps the maximum across threads: a failed exchange reloads seen, and the loop ends
            // once the stored value is at least as large.
            while (ahead > seen && !furthest.compare_exchange_weak(seen, ahead)) {
            }
        },
        5);
    for (int64_t k = 0; k < 300; ++k) {
        waited = k;
        ASSERT_TRUE(pipeline.waitFor(k));
    }
    pipeline.finish();
    EXPECT_LE(furthest.load(), 5);
}

TEST(LayerPipeline, FallenFlagOrEarlyEndStopsTheWork)
{
    std::atomic<bool> running{true};
    std::atomic<int> made{0};
    {
        LayerPipeline pipeline(100000, running, 2, [&](int64_t) { ++made; });
        EXPECT_TRUE(pipeline.waitFor(0));
        // Leaving without finish(): the flag is cleared and the work stops.
    }
    EXPECT_FALSE(running.load());
    EXPECT_LT(made.load(), 100000);

    made = 0;
    // running is still false from the block above, so this pipeline starts with a fallen flag and
    // must make nothing.
    LayerPipeline stopped(100, running, 2, [&](int64_t) { ++made; });
    EXPECT_FALSE(stopped.waitFor(0));
    stopped.finish();
    EXPECT_EQ(made.load(), 0);
}

} // namespace

} // namespace layer_pipeline_test
