#include "slice/LayerFormatQueue.h"

#include <algorithm>

LayerFormatQueue::LayerFormatQueue(int workers, std::size_t window) : window(std::max<std::size_t>(1, window))
{
    for (int i = 0; i < workers; ++i)
        threads.emplace_back([this] { work(); });
}

LayerFormatQueue::~LayerFormatQueue()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopping = true;
    }
    changed.notify_all();
    for (std::thread &t : threads)
        t.join();
}

bool LayerFormatQueue::hasRoom() const
{
    std::lock_guard<std::mutex> guard(lock);
    return out.size() < window;
}

void LayerFormatQueue::hand(std::unique_ptr<LayerMoves> layer)
{
    auto slot = std::make_unique<Slot>();
    slot->layer = std::move(layer);
    if (threads.empty()) {
        try {
            FormatLayerMoves(*slot->layer);
        } catch (...) {
            slot->failure = std::current_exception();
        }
        slot->done = true;
        std::lock_guard<std::mutex> guard(lock);
        out.push_back(std::move(slot));
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        todo.push_back(slot.get());
        out.push_back(std::move(slot));
    }
    changed.notify_all();
}

std::unique_ptr<LayerMoves> LayerFormatQueue::takeOldest(bool wait)
{
    std::unique_ptr<Slot> slot;
    {
        std::unique_lock<std::mutex> guard(lock);
        if (out.empty())
            return nullptr;
        if (wait)
            changed.wait(guard, [&] { return out.front()->done; });
        else if (!out.front()->done)
            return nullptr;
        slot = std::move(out.front());
        out.pop_front();
    }
    if (slot->failure)
        std::rethrow_exception(slot->failure);
    return std::move(slot->layer);
}

void LayerFormatQueue::work()
{
    for (;;) {
        Slot *slot = nullptr;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [&] { return stopping || !todo.empty(); });
            if (stopping)
                return;
            slot = todo.front();
            todo.pop_front();
        }
        try {
            FormatLayerMoves(*slot->layer);
        } catch (...) {
            slot->failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            slot->done = true;
        }
        changed.notify_all();
    }
}
