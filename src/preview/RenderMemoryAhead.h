#pragma once
// The render arrays' memory, made ready while the print file is still read.
// A large print's arrays run to gigabytes, and on some systems (virtual
// machines whose host takes free memory back) the first write to fresh memory
// costs more than building the arrays in it. The loader's pause and the read
// leave time for that cost; what is made ready then is what the build takes
// its first blocks from.
#include "preview/LargePageBlocks.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

class RenderMemoryAhead
{
public:
    static constexpr std::size_t kBlockBytes = std::size_t(32) << 20;

    // Starts threads that make blocks ready until `bytes` are, `stop` is set
    // or finish() is called.
    RenderMemoryAhead(std::size_t bytes, const std::atomic<bool> &stop, int threads = 3);
    ~RenderMemoryAhead();
    RenderMemoryAhead(const RenderMemoryAhead &) = delete;
    RenderMemoryAhead &operator=(const RenderMemoryAhead &) = delete;

    // Stops the threads and hands over the blocks made so far.
    ReadyBlocks finish();
    // Bytes made ready so far.
    std::size_t readyBytes() const;
    // Bytes its threads are still making ready: none once they have ended
    // (all made, stopped, finished, or out of memory), whatever the stop
    // flag says afterwards.
    std::size_t pendingBytes() const;

    // What to make ready for a print file of `fileBytes` in the given form
    // when `available` bytes are free: about what the file's arrays take (the
    // program's own print files need some 15 bytes for each byte of text, 20
    // for each byte of the binary form), and at most half of what is free.
    // The build gives back what it does not need before it begins.
    static std::size_t bytesFor(long long fileBytes, bool binary, std::size_t available);

private:
    void makeBlocks();

    const std::atomic<bool> &m_outerStop;
    std::atomic<bool> m_stop{false};
    std::atomic<std::size_t> m_claimed{0};
    std::atomic<int> m_working{0}; // threads still making blocks
    const std::size_t m_blockCount;
    mutable std::mutex m_lock;
    ReadyBlocks m_ready;
    std::vector<std::thread> m_threads;
};
