/*
 * Makes memory blocks on background threads before the build needs them. Threads claim block
 * numbers from a shared counter and add finished blocks to m_ready under m_lock; finish() stops
 * them and hands the blocks over.
 */
#include "preview/RenderMemoryAhead.h"

#include <algorithm>
#include <new>

namespace {
// Array bytes per file byte of each form, for print files as this program
// writes them.
constexpr long long kArrayBytesPerTextByte = 15;
constexpr long long kArrayBytesPerBinaryByte = 20;
} // namespace

RenderMemoryAhead::RenderMemoryAhead(std::size_t bytes, const std::atomic<bool> &stop, int threads)
    : m_outerStop(stop), m_blockCount(bytes / kBlockBytes)
{
    const int count =
        static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(threads, 0)), m_blockCount));
    // Set before any thread starts, since each one lowers it on leaving.
    m_working = count;
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this] {
            makeBlocks();
            --m_working;
        });
}

RenderMemoryAhead::~RenderMemoryAhead()
{
    finish(); // what was not handed over goes back
}

void RenderMemoryAhead::makeBlocks()
{
    // The claim comes last, so a stopping thread takes no number, and no more than m_blockCount
    // blocks are made.
    while (!m_stop.load() && !m_outerStop.load() && m_claimed.fetch_add(1) < m_blockCount) {
        LargePageBlocks::ReadyBlock block;
        try {
            block = LargePageBlocks::makeReadyBlock(kBlockBytes);
        } catch (const std::bad_alloc &) {
            return; // the build meets the shortage and says so
        }
        std::lock_guard<std::mutex> hold(m_lock);
        m_ready.add(block);
    }
}

ReadyBlocks RenderMemoryAhead::finish()
{
    m_stop.store(true);
    // Joined without holding m_lock, which a thread may still need to add its block. The list is
    // then cleared, so the destructor can call this again.
    for (std::thread &t : m_threads)
        t.join();
    m_threads.clear();
    std::lock_guard<std::mutex> hold(m_lock);
    return std::move(m_ready);
}

std::size_t RenderMemoryAhead::readyBytes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_ready.bytes();
}

std::size_t RenderMemoryAhead::pendingBytes() const
{
    if (m_working.load() == 0 || m_stop.load() || m_outerStop.load())
        return 0;
    const std::size_t target = m_blockCount * kBlockBytes;
    return target - std::min(target, readyBytes());
}

std::size_t RenderMemoryAhead::bytesFor(long long fileBytes, bool binary, std::size_t available)
{
    if (fileBytes <= 0)
        return 0;
    const auto wanted =
        static_cast<unsigned long long>(fileBytes) * (binary ? kArrayBytesPerBinaryByte : kArrayBytesPerTextByte);
    // With 300 MB available, a 10 MB binary file wants 200 MB but gets 150.
    return static_cast<std::size_t>(std::min<unsigned long long>(wanted, available / 2));
}
