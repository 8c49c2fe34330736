/*
 * Runs layers through ordering fills, advancing the head, formatting and writing, with the slow
 * steps on workers and the output still in layer order. hand queues a layer in out; workers order
 * its fills, the writer thread gives it its start position, workers format it, and the writer
 * writes it. The lock guards the queues, the flags and the slots' state, and is let go during the
 * work itself. The first failure is kept and thrown again by finish. Without workers, hand does
 * all steps on the calling thread.
 */
#include "slice/LayerFormatQueue.h"

#include "slice/LayerOutput.h"
#include "standard/SliceRunFlag.h"
#include "standard/SmallBlockScope.h"

#include <algorithm>
#include <stdexcept>
#include <string>

// The window is at least 1, since with 0 hand would wait for room that never comes.
LayerFormatQueue::LayerFormatQueue(int workers, std::size_t window, const Gcode &head,
                                   std::function<void(LayerMoves &)> write, PrintFileEncoder *straightTo)
    : window(std::max<std::size_t>(1, window)), write(std::move(write)), straightTo(straightTo), head(head)
{
    this->head.positionsOnly = true;
    if (workers <= 0)
        return;
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([this] {
            const SmallBlockScope blocks;
            work();
        });
    writer = std::thread([this] {
        const SmallBlockScope blocks;
        writeInOrder();
    });
}

LayerFormatQueue::~LayerFormatQueue() { stop(); }

// The flag is set under the lock so that a thread about to sleep cannot miss it. Queued work is
// left undone. The joinable tests let stop run again, as the destructor does after finish or
// cancel.
void LayerFormatQueue::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    workReady.notify_all();
    writerWakes.notify_all();
    if (writer.joinable())
        writer.join();
    for (std::thread &t : threads)
        if (t.joinable())
            t.join();
}

void LayerFormatQueue::cancel()
{
    stop();
    out.clear();
    spent.clear();
}

// Must run once per layer and in layer order, because each start is the head left by the layer
// before. The start is copied before the head moves on. No lock is needed for head: only the
// writer, or the caller when there are no workers, uses it here.
void LayerFormatQueue::advance(LayerMoves &layer)
{
    head.layerZ = layer.layerZ;
    layer.start = head;
    layer.start.positionsOnly = false;
    AdvanceHeadOverLayer(layer, head);
    // The next layer was ordered from layer.end: a head ending elsewhere
    // would write a file that differs from the one-thread run.
    if (SliceRunFlag::sliceFlag && head.positionXY != layer.end)
        throw std::logic_error("layer " + std::to_string(layer.index) + " ends away from where the next one starts");
}

void LayerFormatQueue::finishInline(Slot &slot)
{
    LayerMoves &layer = *slot.layer;
    if (!layer.fillSets.sets.empty())
        OrderLayerFills(layer.fillSets, layer.fillList);
    advance(layer);
    FormatLayerMoves(layer, straightTo);
}

bool LayerFormatQueue::hand(std::unique_ptr<LayerMoves> layer)
{
    auto slot = std::make_unique<Slot>();
    slot->layer = std::move(layer);
    slot->filled = slot->layer->fillSets.sets.empty();
    if (threads.empty()) {
        if (failure)
            return false;
        try {
            finishInline(*slot);
            write(*slot->layer);
        } catch (...) {
            failure = std::current_exception();
            return false;
        }
        return true;
    }

    // Declared before guard, so it is destroyed after guard has unlocked, on the early return too.
    std::vector<std::unique_ptr<LayerMoves>> toEnd; // ended after the lock is let go
    std::unique_lock<std::mutex> guard(lock);
    roomFreed.wait(guard, [&] { return out.size() < window || failure || writerDone; });
    toEnd.swap(spent);
    if (failure || writerDone)
        return false;
    Slot *raw = slot.get();
    // When all queued layers are already advanced, the new one is what the writer waits for;
    // otherwise it will come to it without a wake-up.
    const bool writerNext = raw->filled && advanced == out.size();
    out.push_back(std::move(slot));
    if (!raw->filled) {
        fillTodo.push_back(raw);
        guard.unlock();
        workReady.notify_one();
    } else if (writerNext) {
        guard.unlock();
        writerWakes.notify_one();
    }
    return true;
}

Gcode LayerFormatQueue::finish()
{
    if (!threads.empty()) {
        {
            std::lock_guard<std::mutex> guard(lock);
            closing = true;
        }
        // The writer is joined before stop because it still needs the workers to fill and format
        // what is queued.
        writerWakes.notify_all();
        writer.join();
        stop();
        out.clear();
        spent.clear();
    }
    if (failure)
        std::rethrow_exception(failure);
    return head;
}

void LayerFormatQueue::work()
{
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        workReady.wait(guard, [&] { return stopping || !formatTodo.empty() || !fillTodo.empty(); });
        if (stopping)
            return;
        // Formatting first: the writer waits for it; fills are further ahead.
        const bool format = !formatTodo.empty();
        std::deque<Slot *> &todo = format ? formatTodo : fillTodo;
        Slot *slot = todo.front();
        todo.pop_front();
        guard.unlock();
        std::exception_ptr caught;
        try {
            if (format)
                FormatLayerMoves(*slot->layer);
            else
                OrderLayerFills(slot->layer->fillSets, slot->layer->fillList);
        } catch (...) {
            caught = std::current_exception();
        }
        // The result is published under the lock; until then the writer leaves this slot alone, so
        // the work above needed none.
        guard.lock();
        slot->failure = caught;
        (format ? slot->formatted : slot->filled) = true;
        // The writer goes on only with the oldest layer of each step.
        const bool writerNext =
            format ? out.front().get() == slot : advanced < out.size() && out[advanced].get() == slot;
        if (writerNext)
            writerWakes.notify_one();
    }
}

void LayerFormatQueue::writeInOrder()
{
    std::unique_lock<std::mutex> guard(lock);
    std::exception_ptr caught;
    while (!stopping && !failure) {
        // Advancing comes before writing because it gives the workers a new layer to format.
        // advanced counts the layers at the front of out that have their start.
        if (advanced < out.size() && out[advanced]->filled) {
            // The next layer's start: its lines can be made.
            Slot *slot = out[advanced].get();
            if (slot->failure) {
                failure = slot->failure;
                break;
            }
            // The slot stays valid without the lock: while this thread runs, nothing else removes
            // from out, and hand only adds at the back.
            guard.unlock();
            try {
                advance(*slot->layer);
            } catch (...) {
                caught = std::current_exception();
            }
            guard.lock();
            if (caught) {
                failure = caught;
                break;
            }
            ++advanced;
            formatTodo.push_back(slot);
            workReady.notify_one();
            continue;
        }
        if (advanced > 0 && out.front()->formatted) {
            std::unique_ptr<Slot> slot = std::move(out.front());
            out.pop_front();
            // Keeps the index on the same layer after the pop: with 5 queued and 3 advanced,
            // out[3] becomes out[2].
            --advanced;
            if (slot->failure) {
                failure = slot->failure;
                spent.push_back(std::move(slot->layer));
                break;
            }
            guard.unlock();
            try {
                write(*slot->layer);
            } catch (...) {
                caught = std::current_exception();
            }
            // The text and times are freed right after writing; the rest of the layer goes to
            // spent, for the thread that calls hand to destroy.
            std::string().swap(slot->layer->text);
            std::vector<double>().swap(slot->layer->seconds);
            guard.lock();
            spent.push_back(std::move(slot->layer));
            roomFreed.notify_one();
            if (caught) {
                failure = caught;
                break;
            }
            continue;
        }
        if (closing && out.empty())
            break;
        // No condition is needed here, as the loop tests everything again after each wake-up.
        writerWakes.wait(guard);
    }
    // Set on every way out of the loop, so a hand waiting for room returns false instead of
    // waiting forever.
    writerDone = true;
    roomFreed.notify_all();
}
