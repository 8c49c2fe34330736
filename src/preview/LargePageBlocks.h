#pragma once
// Memory for large arrays that are written once and then mostly read (a
// print file's layers): taken from blocks aligned to 2 MB that the system may
// back with 2 MB pages. On a virtual machine the first write to each fresh
// 4 KB page costs far more than the write itself; a large page costs one
// fault for 512 of them.
//
// A block is given back to the system as soon as no array lives in it any
// more and no array will be taken from it; the last one when the blocks
// object goes (the arrays hold it, see LargePageAllocator). Blocks grow from
// 2 MB to 32 MB with what is taken.
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

class ReadyBlocks;

class LargePageBlocks
{
public:
    LargePageBlocks() = default;
    ~LargePageBlocks();
    LargePageBlocks(const LargePageBlocks &) = delete;
    LargePageBlocks &operator=(const LargePageBlocks &) = delete;

    // Room for `bytes`, aligned to `alignment` (a power of two, at most 64);
    // any thread. Throws std::bad_alloc when the system gives no memory.
    void *take(std::size_t bytes, std::size_t alignment = 64);
    // Gives back room from take(); any thread.
    void give(void *room);

    // Blocks room is or was cut from, and their bytes (for tests).
    std::size_t blockCount() const;
    std::size_t mappedBytes() const;

    // Where the blocks room is cut from lie, in address order (a GL buffer
    // may be made over each).
    struct Span
    {
        const char *begin = nullptr;
        std::size_t bytes = 0;
    };
    std::vector<Span> spans() const;

    // A block mapped and written to before anything is taken from it, so
    // that the system has backed it already (see RenderMemoryAhead).
    struct ReadyBlock
    {
        char *begin = nullptr;
        std::size_t bytes = 0;
    };
    // Maps a block of `bytes` (rounded up to 2 MB) on a large-page boundary
    // and has the system back it now; any thread. Throws std::bad_alloc.
    static ReadyBlock makeReadyBlock(std::size_t bytes);
    static void unmapReady(const ReadyBlock &block);
    // Takes over ready blocks: take() cuts room from them before it maps
    // fresh ones. `blocks` is left empty.
    void addReady(ReadyBlocks &&blocks);
    // Gives back the ready blocks take() has not begun.
    void releaseReady();

private:
    struct Block
    {
        char *begin;
        std::size_t bytes;
        std::size_t live; // rooms taken and not given back
    };
    static void unmap(const Block &block);

    mutable std::mutex m_lock;
    std::vector<Block> m_blocks; // the last one is the one room is cut from
    std::vector<ReadyBlock> m_ready;
    char *m_next = nullptr; // its free room
    char *m_end = nullptr;
    std::size_t m_mappedEver = 0; // sets the size of the next block
};

// Ready blocks in one hand; those still held are given back when it goes.
class ReadyBlocks
{
public:
    ReadyBlocks() = default;
    ~ReadyBlocks() { clear(); }
    ReadyBlocks(ReadyBlocks &&other) noexcept : m_blocks(std::move(other.m_blocks)) { other.m_blocks.clear(); }
    ReadyBlocks &operator=(ReadyBlocks &&other) noexcept
    {
        if (this != &other) {
            clear();
            m_blocks = std::move(other.m_blocks);
            other.m_blocks.clear();
        }
        return *this;
    }
    ReadyBlocks(const ReadyBlocks &) = delete;
    ReadyBlocks &operator=(const ReadyBlocks &) = delete;

    void add(const LargePageBlocks::ReadyBlock &block) { m_blocks.push_back(block); }
    std::size_t bytes() const
    {
        std::size_t total = 0;
        for (const LargePageBlocks::ReadyBlock &b : m_blocks)
            total += b.bytes;
        return total;
    }
    // Hands the blocks over; this hand is then empty.
    std::vector<LargePageBlocks::ReadyBlock> release()
    {
        std::vector<LargePageBlocks::ReadyBlock> out = std::move(m_blocks);
        m_blocks.clear();
        return out;
    }
    void clear()
    {
        for (const LargePageBlocks::ReadyBlock &b : m_blocks)
            LargePageBlocks::unmapReady(b);
        m_blocks.clear();
    }
    // Keeps the fewest blocks that hold `bytes` and gives the others back.
    void keepEnoughFor(std::size_t bytes)
    {
        std::size_t kept = 0, held = 0;
        while (kept < m_blocks.size() && held < bytes)
            held += m_blocks[kept++].bytes;
        for (std::size_t i = kept; i < m_blocks.size(); ++i)
            LargePageBlocks::unmapReady(m_blocks[i]);
        m_blocks.resize(kept);
    }

private:
    std::vector<LargePageBlocks::ReadyBlock> m_blocks;
};

// An allocator for std::vector over LargePageBlocks. Without blocks it is the
// plain heap, so arrays of this type that are built element by element behave
// as ordinary vectors. The blocks travel with moved and swapped arrays; a copy
// of an array takes the plain heap.
template <typename T>
class LargePageAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;

    LargePageAllocator() noexcept = default;
    explicit LargePageAllocator(std::shared_ptr<LargePageBlocks> blocks) noexcept : m_blocks(std::move(blocks)) {}
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U> &other) noexcept : m_blocks(other.blocks())
    {
    }

    T *allocate(std::size_t n)
    {
        if (!m_blocks)
            return std::allocator<T>().allocate(n);
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        static_assert(alignof(T) <= 64, "blocks align rooms to 64 bytes");
        return static_cast<T *>(m_blocks->take(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept
    {
        if (!m_blocks)
            std::allocator<T>().deallocate(p, n);
        else
            m_blocks->give(p);
    }
    LargePageAllocator select_on_container_copy_construction() const { return LargePageAllocator(); }

    const std::shared_ptr<LargePageBlocks> &blocks() const noexcept { return m_blocks; }

    template <typename U>
    bool operator==(const LargePageAllocator<U> &other) const noexcept
    {
        return m_blocks == other.blocks();
    }
    template <typename U>
    bool operator!=(const LargePageAllocator<U> &other) const noexcept
    {
        return !(*this == other);
    }

private:
    std::shared_ptr<LargePageBlocks> m_blocks;
};
