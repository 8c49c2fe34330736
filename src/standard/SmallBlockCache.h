#pragma once
// Small heap blocks a thread has freed, kept on lists of its own for its next
// allocations of the same size instead of going back to malloc.
//
// A slicing run makes and frees millions of small blocks (the polygon
// library's output points, short vectors). glibc keeps only 7 freed blocks per
// size for a thread; the rest go to its fast bins, which every larger
// allocation then merges and the next small ones split again. Blocks are
// plain malloc blocks, so any of them may still be given to free().
#include <cstddef>

struct SmallBlockCache
{
    // Size classes step by 16 bytes; blocks of a class larger than kLargest
    // bytes are never kept, nor more than kMostBytes in all.
    static constexpr std::size_t kStep = 16;
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kClasses = kLargest / kStep + 1;
    static constexpr std::size_t kMostBytes = std::size_t(1) << 20;

    struct Block
    {
        Block *next;
    };

    // Zero-initialised (no constructor), so that a thread_local one needs no
    // guard on each use.
    Block *heads[kClasses];
    std::size_t bytes;
    // Open SmallBlockScopes on the thread that owns this cache.
    int depth;

    // The class of a request of size bytes: with malloc's 8-byte header, the
    // 16-byte steps of the blocks that hold it. 0 when it is never kept.
    static std::size_t classOf(std::size_t size)
    {
        const std::size_t c = (size + 8 + kStep - 1) / kStep;
        return c < kClasses ? c : 0;
    }
    // What a block of class c must hold: every request of its class.
    static std::size_t capacityOf(std::size_t c) { return c * kStep - 8; }

    // A kept block of class c (not 0), or nullptr.
    void *take(std::size_t c)
    {
        Block *b = heads[c];
        if (!b)
            return nullptr;
        heads[c] = b->next;
        bytes -= c * kStep;
        return b;
    }
    // Keeps p, a malloc block that holds capacityOf(c) bytes; false when the
    // cache is full (the caller frees it then).
    bool keep(void *p, std::size_t c)
    {
        if (bytes + c * kStep > kMostBytes)
            return false;
        Block *b = static_cast<Block *>(p);
        b->next = heads[c];
        heads[c] = b;
        bytes += c * kStep;
        return true;
    }
    // The class of a malloc block from its usable size (blocks not made
    // through classOf, such as a delete without a size gets): the largest
    // whose every request it holds; 0 when it is never kept.
    static std::size_t classOfBlock(std::size_t usable)
    {
        const std::size_t c = (usable + 8) / kStep;
        return c < kClasses ? c : 0;
    }
    // Frees every kept block.
    void release();
};
