#pragma once
// Runs an independent piece of work per index (a layer, or a range of layers)
// across the OpenMP threads of the calling thread (omp_set_num_threads sets
// their number). Results must depend only on the index, never on the order
// the pieces finish in, so the output is the same at any thread count.
#include "standard/SmallBlockScope.h"

#include <omp.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

// Calls body(i) for every i in [0, count) while keepRunning holds; once it
// falls the remaining pieces are skipped (a piece already started finishes).
// tick, when set, is called on the calling thread only, once per finished
// piece (possibly late, but all before returning). An exception thrown by a
// piece never leaves a worker thread: the one of the lowest index is thrown
// again here after all threads have stopped, as a plain loop would have.
// Returns keepRunning at the end.
template <typename Body>
bool forEachLayerInParallel(int64_t count, const std::atomic<bool> &keepRunning, Body &&body,
                            const std::function<void()> &tick = {})
{
    std::atomic<int64_t> finished{0};
    // Pieces after a failed one are skipped; those before it still run, so the
    // failure kept is the one a plain loop would have met first.
    std::atomic<int64_t> firstFailed{INT64_MAX};
    std::mutex failureLock;
    std::exception_ptr failure;
    int64_t ticked = 0; // touched by the calling thread only
    const auto catchUpTicks = [&] {
        if (!tick)
            return;
        for (const int64_t done = finished.load(); ticked < done; ++ticked)
            tick();
    };

    // Each thread keeps the small blocks it frees for its own next pieces.
#pragma omp parallel
    {
        const SmallBlockScope blocks;
#pragma omp for schedule(dynamic, 1)
        for (int64_t i = 0; i < count; ++i) {
            if (!keepRunning || i > firstFailed.load())
                continue;
            try {
                body(i);
                finished.fetch_add(1);
            } catch (...) {
                std::lock_guard<std::mutex> guard(failureLock);
                if (i < firstFailed.load()) {
                    firstFailed = i;
                    failure = std::current_exception();
                }
            }
            if (omp_get_thread_num() == 0)
                catchUpTicks();
        }
    }
    catchUpTicks();
    if (failure)
        std::rethrow_exception(failure);
    return keepRunning.load();
}
