#pragma once
// Per-layer work done on the slice threads while the caller takes the
// finished layers in order: a thread of its own runs the work over all
// layers as one OpenMP loop (lowest layers first), and waitFor(k) blocks
// until layer k is done. What the caller does with the layers stays in
// layer order on its own thread, so its output does not depend on timing.
// The work runs at most `lead` layers ahead of the layer the caller last
// waited for, so what it makes for the caller does not pile up.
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
    LayerPipeline(int64_t count, std::atomic<bool> &keepRunning, int threads, std::function<void(int64_t)> work,
                  int64_t lead = INT64_MAX);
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
    // Waits until layer k may start; false when the work is to stop.
    bool awaitTurn(int64_t k);

    const int64_t count;
    std::atomic<bool> &keepRunning;
    const std::function<void(int64_t)> work;
    const int64_t lead;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> done;       // guarded by lock
    bool ended = false;           // guarded by lock
    int64_t failedAt = INT64_MAX; // lowest failed layer; guarded by lock
    int64_t taken = 0;            // the layer the caller last waited for; guarded by lock
    std::exception_ptr failure;
    std::thread worker;
};
