#pragma once
// Formats layers on worker threads while one thread hands them in, in layer
// order, and takes them back in that same order to write them. At most
// `window` layers are between handing in and taking back, so the run never
// holds more than that many layers of text. With no workers a layer is
// formatted as it is handed in.
#include "slice/LayerMoves.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LayerFormatQueue
{
public:
    LayerFormatQueue(int workers, std::size_t window);
    // Stops the workers (a layer being formatted is finished) and drops what is left.
    ~LayerFormatQueue();
    LayerFormatQueue(const LayerFormatQueue &) = delete;
    LayerFormatQueue &operator=(const LayerFormatQueue &) = delete;

    // False while `window` layers are out: the oldest must be taken first.
    bool hasRoom() const;
    void hand(std::unique_ptr<LayerMoves> layer);
    // The oldest layer handed in, formatted; null when there is none, or when
    // it is not formatted yet and wait is false. Throws what its formatting threw.
    std::unique_ptr<LayerMoves> takeOldest(bool wait);

private:
    struct Slot
    {
        std::unique_ptr<LayerMoves> layer;
        bool done = false;
        std::exception_ptr failure;
    };
    void work();

    const std::size_t window;
    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<std::unique_ptr<Slot>> out; // in layer order; guarded by lock
    std::deque<Slot *> todo;               // guarded by lock
    bool stopping = false;                 // guarded by lock
    std::vector<std::thread> threads;
};
