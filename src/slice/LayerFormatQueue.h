#pragma once
// Finishes the layers one thread orders, in layer order, and hands each to a
// write step on a writer thread of its own, so the ordering thread only
// orders. Per layer: its fill sets are ordered into its fill list on a worker
// (the fill list starts where the layer starts and never reads the walls);
// then, in layer order, the writer thread moves a head over the layer (the
// layer's start for formatting; the head must end where the ordering thread
// assumed the layer ends); a worker formats the layer into its own buffer;
// the writer thread writes the layers in order. At most `window` layers are
// between handing in and writing. With no workers everything happens in
// hand(), on the handing thread, in the same order.
#include "slice/Gcode.h"
#include "slice/LayerMoves.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class PrintFileEncoder;

class LayerFormatQueue
{
public:
    // head: the head before the first layer. write gets each formatted
    // layer, in layer order. straightTo: with no workers, the layers' lines
    // go straight through that writer instead of into their text.
    LayerFormatQueue(int workers, std::size_t window, const Gcode &head, std::function<void(LayerMoves &)> write,
                     PrintFileEncoder *straightTo = nullptr);
    // Stops the threads (a step under way is finished) and drops what is left.
    ~LayerFormatQueue();
    LayerFormatQueue(const LayerFormatQueue &) = delete;
    LayerFormatQueue &operator=(const LayerFormatQueue &) = delete;

    // Hands in the next layer (its walls ordered, its end point set); waits
    // while `window` layers are out. False once a step failed: finish() then
    // throws it. Layers are ended on this thread, never on the others.
    bool hand(std::unique_ptr<LayerMoves> layer);
    // Waits until every layer handed in is written and returns the head
    // after the last one. Throws what a step threw (the lowest layer's).
    Gcode finish();
    // Stops at once (steps under way are finished), writing nothing more.
    void cancel();

private:
    struct Slot
    {
        std::unique_ptr<LayerMoves> layer;
        bool filled = false;    // fill sets ordered
        bool formatted = false; // lines made
        std::exception_ptr failure;
    };
    void work();
    void writeInOrder();
    // Orders the fills, moves the head over the layer, formats it: the steps
    // before writing, on the calling thread.
    void finishInline(Slot &slot);
    void advance(LayerMoves &layer);
    void stop();

    const std::size_t window;
    const std::function<void(LayerMoves &)> write;
    PrintFileEncoder *const straightTo;
    Gcode head; // touched by the writer thread only (the handing thread when inline)

    std::mutex lock;
    std::condition_variable workReady;              // workers wait here
    std::condition_variable writerWakes;            // the writer thread waits here
    std::condition_variable roomFreed;              // the handing thread waits here
    std::deque<std::unique_ptr<Slot>> out;          // in layer order, not yet written; guarded by lock
    std::size_t advanced = 0;                       // the first `advanced` of out have their start; guarded by lock
    std::deque<Slot *> fillTodo;                    // guarded by lock
    std::deque<Slot *> formatTodo;                  // guarded by lock
    std::vector<std::unique_ptr<LayerMoves>> spent; // written, to be ended by the handing thread; guarded by lock
    std::exception_ptr failure;                     // the first failure met in layer order; guarded by lock
    bool closing = false;                           // no more layers come; guarded by lock
    bool stopping = false;                          // guarded by lock
    bool writerDone = false;                        // guarded by lock
    std::vector<std::thread> threads;
    std::thread writer;
};
