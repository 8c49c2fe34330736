/*
 * Runs a per-layer job on a worker thread while the caller takes the results in order. Both sides
 * meet at one mutex and one condition variable: waitFor raises taken, which lets awaitTurn start
 * further layers, and a finished layer sets done, which wakes waitFor. An exception is kept in
 * failure and reaches the caller through finish.
 */
#include "slice/LayerPipeline.h"

#include "slice/ParallelLayers.h"

#include <omp.h>

#include <algorithm>
#include <chrono>

LayerPipeline::LayerPipeline(int64_t count, std::atomic<bool> &keepRunning, int threads,
                             std::function<void(int64_t)> work, int64_t lead)
    : count(count < 0 ? 0 : count), keepRunning(keepRunning), work(std::move(work)), lead(std::max<int64_t>(1, lead)),
      done(static_cast<std::size_t>(this->count), 0)
{
    // Started in the body, when the members that run uses have been built.
    worker = std::thread([this, threads] { run(threads); });
}

LayerPipeline::~LayerPipeline()
{
    if (worker.joinable()) {
        keepRunning = false;
        worker.join();
    }
}

void LayerPipeline::run(int threads)
{
    // The thread count belongs to the thread that starts the loop.
    omp_set_num_threads(threads > 0 ? threads : 1);
    try {
        forEachLayerInParallel(count, keepRunning, [this](int64_t k) {
            if (!awaitTurn(k))
                return;
            try {
                work(k);
            } catch (...) {
                // Later layers waiting for their turn are skipped, as the
                // loop skips them.
                std::lock_guard<std::mutex> guard(lock);
                failedAt = std::min(failedAt, k);
                changed.notify_all();
                throw;
            }
            std::lock_guard<std::mutex> guard(lock);
            done[static_cast<std::size_t>(k)] = 1;
            changed.notify_all();
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // Set after a failure too, or waitFor would block forever on a layer that was never done.
    std::lock_guard<std::mutex> guard(lock);
    ended = true;
    changed.notify_all();
}

bool LayerPipeline::awaitTurn(int64_t k)
{
    // With lead 2 and taken 5, layers up to 7 start and 8 waits. The test subtracts, since taken +
    // lead would overflow with the default lead.
    std::unique_lock<std::mutex> guard(lock);
    // The flag falls without a notification: look at it now and then.
    while (k - taken > lead && keepRunning && k < failedAt)
        changed.wait_for(guard, std::chrono::milliseconds(20));
    return keepRunning && k < failedAt;
}

bool LayerPipeline::waitFor(int64_t k)
{
    if (k < 0 || k >= count)
        return false;
    std::unique_lock<std::mutex> guard(lock);
    // Only ever raised, so asking again for an earlier layer does not narrow the window.
    if (k > taken) {
        taken = k;
        changed.notify_all();
    }
    changed.wait(guard, [&] { return done[static_cast<std::size_t>(k)] != 0 || ended; });
    return done[static_cast<std::size_t>(k)] != 0;
}

void LayerPipeline::finish()
{
    if (worker.joinable())
        worker.join();
    // Read without the lock: the join above guarantees that run has finished writing it.
    if (failure)
        std::rethrow_exception(failure);
}
