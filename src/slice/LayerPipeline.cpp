#include "slice/LayerPipeline.h"

#include "slice/ParallelLayers.h"

#include <omp.h>

LayerPipeline::LayerPipeline(int64_t count, std::atomic<bool> &keepRunning, int threads,
                             std::function<void(int64_t)> work)
    : count(count < 0 ? 0 : count), keepRunning(keepRunning), work(std::move(work)),
      done(static_cast<std::size_t>(this->count), 0)
{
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
            work(k);
            std::lock_guard<std::mutex> guard(lock);
            done[static_cast<std::size_t>(k)] = 1;
            changed.notify_all();
        });
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard<std::mutex> guard(lock);
    ended = true;
    changed.notify_all();
}

bool LayerPipeline::waitFor(int64_t k)
{
    if (k < 0 || k >= count)
        return false;
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return done[static_cast<std::size_t>(k)] != 0 || ended; });
    return done[static_cast<std::size_t>(k)] != 0;
}

void LayerPipeline::finish()
{
    if (worker.joinable())
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
