#pragma once
// A gate a drawing thread waits at in the middle of its drawing, as a
// drawing that takes it minutes would, asking between batches whether to go
// on (it pauses there while the window has the renderer). The test opens it,
// or gives the drawing up; either way it knows where the thread stands.
#include "view/LayerDrawPool.h"
#include "view/RendererTurns.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace drawtest {

class Gate
{
public:
    explicit Gate(std::chrono::milliseconds batch = std::chrono::milliseconds(5)) : batch(batch) {}

    void open()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            opened = true;
        }
        changed.notify_all();
    }
    // Holds the drawings that come to it from now on.
    void close()
    {
        std::lock_guard<std::mutex> lock(mutex);
        opened = false;
    }

    // On a drawing thread: until the gate opens, asking `between` once a
    // batch's time. False when the drawing was given up first: the thread
    // leaves without drawing what the gate held. A limit that stands for a
    // hang counts as one.
    bool pass(const LayerDrawPool::BetweenBatches &between)
    {
        ++held;
        const bool passed = waitAtGate(between);
        --held;
        return passed;
    }

    // Drawings at the gate now; those that left it given up; those whose
    // thread had no turn as it left given up (what it sent after that, the
    // end of its drawing, was outside a turn); limits reached.
    std::atomic<int> held{0}, givenUp{0}, givenUpOutsideATurn{0}, hung{0};

private:
    bool waitAtGate(const LayerDrawPool::BetweenBatches &between)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (opened || changed.wait_for(lock, batch, [this] { return opened; }))
                    return true;
            }
            if (!between()) {
                ++givenUp;
                if (!RendererTurns::thisThreadHasTurn())
                    ++givenUpOutsideATurn;
                return false;
            }
            if (std::chrono::steady_clock::now() > limit) {
                ++hung;
                return false;
            }
        }
    }

    const std::chrono::milliseconds batch;
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false;
};

} // namespace drawtest
