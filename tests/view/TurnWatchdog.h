#pragma once
// Bounds a test's waits on the renderer's turns. A fault that leaves the
// window and a drawing thread waiting for each other would hang the test
// until ctest's time-out; past the limit the watchdog calls `unstick` (end
// the window's turn, open the gates) every tenth of a second until it is
// destroyed, so the wait returns and the test fails with its own message.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace drawtest {

class TurnWatchdog
{
public:
    TurnWatchdog(std::function<void()> unstick, std::chrono::seconds limit = std::chrono::seconds(60))
        : thread([this, unstick = std::move(unstick), limit] {
              std::unique_lock<std::mutex> lock(mutex);
              if (ended.wait_for(lock, limit, [this] { return done; }))
                  return;
              hasFired = true;
              do {
                  lock.unlock();
                  unstick();
                  lock.lock();
              } while (!ended.wait_for(lock, std::chrono::milliseconds(100), [this] { return done; }));
          })
    {
    }
    ~TurnWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        thread.join();
    }
    TurnWatchdog(const TurnWatchdog &) = delete;
    TurnWatchdog &operator=(const TurnWatchdog &) = delete;

    // Whether the limit passed (read once the bounded waits have returned).
    bool fired()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return hasFired;
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false, hasFired = false;
    std::thread thread; // last: it starts once the rest is made
};

} // namespace drawtest
