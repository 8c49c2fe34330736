#include "preview/LargePageBlocks.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>

namespace {
constexpr std::size_t kLargePage = std::size_t(2) << 20;
constexpr std::size_t kPage = 4096;
// Blocks grow with what was taken so far, from one large page to many (few
// calls to the system; only the pages written to cost memory). Even a small
// file's first block is a large page: its one fault costs less than the
// faults of the 4 KB pages it would otherwise take.
constexpr std::size_t kFirstBlockBytes = kLargePage;
constexpr std::size_t kLargestBlockBytes = std::size_t(32) << 20;
constexpr std::size_t kAlign = 64;

std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

char *mapPlain(std::size_t bytes)
{
    void *raw = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char *>(raw);
}

// `bytes` (a multiple of kLargePage) starting on a large-page boundary: one
// page more is mapped and the unaligned ends are given back.
char *mapAligned(std::size_t bytes)
{
    const std::size_t mapped = bytes + kLargePage;
    char *base = mapPlain(mapped);
    char *aligned = reinterpret_cast<char *>(roundUp(reinterpret_cast<std::uintptr_t>(base), kLargePage));
    if (aligned > base)
        munmap(base, static_cast<std::size_t>(aligned - base));
    const std::size_t tail = mapped - static_cast<std::size_t>(aligned - base) - bytes;
    if (tail > 0)
        munmap(aligned + bytes, tail);
#ifdef MADV_HUGEPAGE
    madvise(aligned, bytes, MADV_HUGEPAGE);
#endif
    return aligned;
}
} // namespace

LargePageBlocks::~LargePageBlocks()
{
    for (const Block &b : m_blocks)
        unmap(b);
    releaseReady();
}

LargePageBlocks::ReadyBlock LargePageBlocks::makeReadyBlock(std::size_t bytes)
{
    const std::size_t rounded = roundUp(std::max(bytes, kLargePage), kLargePage);
    char *begin = mapAligned(rounded);
    // Written page by page rather than populated in one call: a fault holds
    // the process's memory map for one page, a populate call for the whole
    // block, and the readers' own mapping would wait behind it.
    for (std::size_t at = 0; at < rounded; at += kPage)
        static_cast<volatile char *>(begin)[at] = 0;
    return {begin, rounded};
}

void LargePageBlocks::unmapReady(const ReadyBlock &block) { munmap(block.begin, block.bytes); }

void LargePageBlocks::addReady(ReadyBlocks &&blocks)
{
    std::vector<ReadyBlock> taken = blocks.release();
    std::lock_guard<std::mutex> hold(m_lock);
    m_ready.insert(m_ready.end(), taken.begin(), taken.end());
}

void LargePageBlocks::releaseReady()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const ReadyBlock &b : m_ready)
        unmapReady(b);
    m_ready.clear();
}

void LargePageBlocks::unmap(const Block &block) { munmap(block.begin, block.bytes); }

void *LargePageBlocks::take(std::size_t bytes, std::size_t alignment)
{
    alignment = std::clamp<std::size_t>(alignment, 1, kAlign);
    const std::size_t room = roundUp(std::max<std::size_t>(bytes, 1), alignment);
    if (room < bytes)
        throw std::bad_alloc();
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_next) {
        char *at = reinterpret_cast<char *>(roundUp(reinterpret_cast<std::uintptr_t>(m_next), alignment));
        if (at <= m_end && static_cast<std::size_t>(m_end - at) >= room) {
            m_next = at + room;
            ++m_blocks.back().live;
            return at;
        }
    }
    m_blocks.reserve(m_blocks.size() + 1);
    char *begin = nullptr;
    std::size_t blockBytes = 0;
    if (!m_ready.empty() && m_ready.back().bytes >= room) {
        begin = m_ready.back().begin;
        blockBytes = m_ready.back().bytes;
        m_ready.pop_back();
    } else {
        const std::size_t wanted = std::max(room, std::clamp(m_mappedEver, kFirstBlockBytes, kLargestBlockBytes));
        const bool large = wanted >= kLargePage;
        blockBytes = roundUp(wanted, large ? kLargePage : kPage);
        if (blockBytes < room)
            throw std::bad_alloc();
        begin = large ? mapAligned(blockBytes) : mapPlain(blockBytes);
    }
    m_mappedEver += blockBytes;
    // The block room was cut from so far is done with: it goes now if no
    // array lives in it.
    if (!m_blocks.empty() && m_blocks.back().live == 0) {
        unmap(m_blocks.back());
        m_blocks.pop_back();
    }
    m_blocks.push_back({begin, blockBytes, 1});
    m_next = begin + room;
    m_end = begin + blockBytes;
    return begin;
}

void LargePageBlocks::give(void *room)
{
    if (!room)
        return;
    char *at = static_cast<char *>(room);
    std::lock_guard<std::mutex> hold(m_lock);
    const auto block = std::find_if(m_blocks.begin(), m_blocks.end(),
                                    [at](const Block &b) { return at >= b.begin && at < b.begin + b.bytes; });
    if (block == m_blocks.end())
        return;
    if (--block->live > 0)
        return;
    if (block + 1 != m_blocks.end()) {
        unmap(*block);
        m_blocks.erase(block);
    } else {
        // The block room is cut from: cut again from its start, over pages
        // already written (arrays that come and go, such as the layers read
        // ahead of a piece, cost no fresh memory).
        m_next = block->begin;
    }
}

std::size_t LargePageBlocks::blockCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_blocks.size();
}

std::size_t LargePageBlocks::mappedBytes() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::size_t total = 0;
    for (const Block &b : m_blocks)
        total += b.bytes;
    return total;
}

std::vector<LargePageBlocks::Span> LargePageBlocks::spans() const
{
    std::vector<Span> out;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        out.reserve(m_blocks.size());
        for (const Block &b : m_blocks)
            out.push_back({b.begin, b.bytes});
    }
    std::sort(out.begin(), out.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    return out;
}
