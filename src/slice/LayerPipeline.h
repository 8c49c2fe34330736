#pragma once
// Per-layer work done on the slice threads while the caller takes the
// finished layers in order: a thread of its own runs the work over all
// layers as one OpenMP loop (lowest layers first), and waitFor(k) blocks
// until layer k is done. What the caller does with the layers stays in
// layer order on its own thread, so its output does not depend on timing.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LayerPipeline
{
public:
    // Starts at once; threads is the OpenMP thread count of the work.
    LayerPipeline(int64_t count, std::atomic<bool> &keepRunning, int threads, std::function<void(int64_t)> work);
    // Without finish(), clears keepRunning so that the work stops, and waits for it.
    ~LayerPipeline();
    LayerPipeline(const LayerPipeline &) = delete;
    LayerPipeline &operator=(const LayerPipeline &) = delete;

    // Waits until layer k is done; false when it never will be (the flag fell
    // or the work failed).
    bool waitFor(int64_t k);
    // Waits for the work to end; throws again what the work threw (the
    // exception of the lowest layer).
    void finish();

private:
    void run(int threads);

    const int64_t count;
    std::atomic<bool> &keepRunning;
    const std::function<void(int64_t)> work;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> done; // guarded by lock
    bool ended = false;     // guarded by lock
    std::exception_ptr failure;
    std::thread worker;
};
