// Rooms cut from large-page blocks: aligned, apart, kept while used, and each
// block given back once nothing lives in it and nothing more is cut from it.
#include "preview/LargePageBlocks.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace large_page_blocks_test {

namespace {
constexpr std::size_t kMB = std::size_t(1) << 20;

struct Room
{
    char *begin;
    std::size_t bytes;
};

// Whether the pages of a range are still mapped (mincore refuses a range
// with unmapped pages).
bool isMapped(const char *begin, std::size_t bytes)
{
    std::vector<unsigned char> pages(bytes / 4096 + 1);
    return mincore(const_cast<char *>(begin), bytes, pages.data()) == 0;
}

bool within(const void *at, const LargePageBlocks::ReadyBlock &block)
{
    const char *c = static_cast<const char *>(at);
    return c >= block.begin && c < block.begin + block.bytes;
}
} // namespace

TEST(LargePageBlocks, RoomsAreAlignedApartAndKeepWhatIsWritten)
{
    LargePageBlocks blocks;
    // Small and odd sizes, rooms that fill a block, and one larger than a
    // block (a block of its own).
    const std::size_t sizes[] = {1, 63, 64, 65, 1000, 5 * kMB, 12 * kMB, 20 * kMB, 3, 40 * kMB, 7};
    std::vector<Room> rooms;
    for (std::size_t bytes : sizes) {
        char *room = static_cast<char *>(blocks.take(bytes));
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % 64, 0u) << bytes;
        std::memset(room, static_cast<int>(rooms.size() + 1), bytes);
        rooms.push_back({room, bytes});
    }
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        EXPECT_EQ(rooms[i].begin[0], static_cast<char>(i + 1));
        EXPECT_EQ(rooms[i].begin[rooms[i].bytes - 1], static_cast<char>(i + 1));
    }
    std::vector<Room> sorted = rooms;
    std::sort(sorted.begin(), sorted.end(), [](const Room &a, const Room &b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(sorted[i - 1].begin + sorted[i - 1].bytes, sorted[i].begin);
    for (const Room &r : rooms)
        blocks.give(r.begin);
    EXPECT_EQ(blocks.blockCount(), 1u); // the one room is still cut from
}

TEST(LargePageBlocks, ABlockGoesWhenNothingLivesInItAndNothingIsCutFromIt)
{
    LargePageBlocks blocks;
    std::vector<void *> first{blocks.take(kMB)};
    while (blocks.blockCount() == 1)
        first.push_back(blocks.take(kMB));
    void *second = first.back(); // the first room of the next block
    first.pop_back();
    const std::size_t mapped = blocks.mappedBytes();
    for (std::size_t i = 0; i < first.size(); ++i) {
        blocks.give(first[i]);
        EXPECT_EQ(blocks.blockCount(), i + 1 < first.size() ? 2u : 1u);
    }
    EXPECT_LT(blocks.mappedBytes(), mapped);
    blocks.give(second);
    EXPECT_EQ(blocks.blockCount(), 1u); // the block room is cut from stays
}

TEST(LargePageBlocks, TheBlockInUseIsCutAgainFromItsStartOnceEmpty)
{
    LargePageBlocks blocks;
    void *a = blocks.take(100000);
    void *b = blocks.take(1000);
    static_cast<char *>(a)[0] = 1;
    blocks.give(b);
    void *c = blocks.take(1000);
    // Not cut again while a lives there.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(c), reinterpret_cast<std::uintptr_t>(b));
    blocks.give(a);
    blocks.give(c);
    // Nothing lives in the block: room comes from its start again, over
    // pages already written, and no block is added.
    EXPECT_EQ(blocks.take(5000), a);
    EXPECT_EQ(blocks.blockCount(), 1u);
}

TEST(LargePageAllocator, ArraysInBlocksBehaveAsVectorsAndHoldTheirBlocks)
{
    using Array = std::vector<double, LargePageAllocator<double>>;
    std::weak_ptr<LargePageBlocks> watched;
    Array kept;
    {
        auto blocks = std::make_shared<LargePageBlocks>();
        watched = blocks;
        Array a{LargePageAllocator<double>(blocks)};
        Array b{LargePageAllocator<double>(blocks)};
        for (int i = 0; i < 100000; ++i) // grows through several rooms
            a.push_back(i * 0.5);
        b.assign(a.begin(), a.begin() + 10);

        const Array copy = a; // a copy takes the plain heap
        EXPECT_FALSE(copy.get_allocator().blocks());
        EXPECT_EQ(copy, a);

        Array().swap(b); // given back, and the blocks go with the swap
        EXPECT_EQ(b.capacity(), 0u);
        EXPECT_FALSE(b.get_allocator().blocks());
        kept = std::move(a);
    }
    // The array moved out holds the blocks on its own.
    ASSERT_FALSE(watched.expired());
    ASSERT_EQ(kept.size(), 100000u);
    EXPECT_EQ(kept[99999], 99999 * 0.5);
    kept = Array();
    EXPECT_TRUE(watched.expired());

    Array plain; // no blocks: the heap, element by element
    plain.push_back(1.5);
    EXPECT_EQ(plain.back(), 1.5);
}

TEST(LargePageBlocks, ReadyBlocksAreCutFromFirstAndThoseNotBegunGoBack)
{
    const LargePageBlocks::ReadyBlock one = LargePageBlocks::makeReadyBlock(4 * kMB);
    const LargePageBlocks::ReadyBlock two = LargePageBlocks::makeReadyBlock(3 * kMB); // rounded up to 2 MB
    const LargePageBlocks::ReadyBlock three = LargePageBlocks::makeReadyBlock(4 * kMB);
    EXPECT_EQ(two.bytes, 4 * kMB);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(one.begin) % (2 * kMB), 0u);
    {
        LargePageBlocks blocks;
        ReadyBlocks hand;
        for (const LargePageBlocks::ReadyBlock &b : {one, two, three})
            hand.add(b);
        blocks.addReady(std::move(hand));
        EXPECT_EQ(hand.bytes(), 0u);

        // Taken from the back of the list; a room that does not fit in what
        // is left moves on to the next ready block.
        void *a = blocks.take(3 * kMB);
        void *b = blocks.take(2 * kMB);
        EXPECT_TRUE(within(a, three));
        EXPECT_TRUE(within(b, two));
        // Larger than any ready block: a fresh one.
        void *big = blocks.take(6 * kMB);
        EXPECT_FALSE(within(big, one) || within(big, two) || within(big, three));
        blocks.releaseReady();
        EXPECT_FALSE(isMapped(one.begin, one.bytes));
        EXPECT_TRUE(isMapped(two.begin, two.bytes));
        blocks.give(a);
        EXPECT_FALSE(isMapped(three.begin, three.bytes)); // nothing lives or is cut there
        blocks.give(b);
        blocks.give(big);
    }
    EXPECT_FALSE(isMapped(two.begin, two.bytes));

    // A hand dropped gives its blocks back.
    const LargePageBlocks::ReadyBlock dropped = LargePageBlocks::makeReadyBlock(2 * kMB);
    {
        ReadyBlocks hand;
        hand.add(dropped);
    }
    EXPECT_FALSE(isMapped(dropped.begin, dropped.bytes));

    // Kept for what a build needs: the fewest blocks that hold it, in order.
    struct Case
    {
        std::size_t needed;
        std::size_t keptBytes;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2 * kMB}, Case{2 * kMB, 2 * kMB}, Case{3 * kMB, 6 * kMB},
                         Case{6 * kMB, 6 * kMB}, Case{100 * kMB, 6 * kMB}}) {
        const LargePageBlocks::ReadyBlock first = LargePageBlocks::makeReadyBlock(2 * kMB);
        const LargePageBlocks::ReadyBlock second = LargePageBlocks::makeReadyBlock(4 * kMB);
        ReadyBlocks hand;
        hand.add(first);
        hand.add(second);
        hand.keepEnoughFor(c.needed);
        EXPECT_EQ(hand.bytes(), c.keptBytes) << c.needed;
        EXPECT_EQ(isMapped(first.begin, first.bytes), c.keptBytes >= 2 * kMB) << c.needed;
        EXPECT_EQ(isMapped(second.begin, second.bytes), c.keptBytes == 6 * kMB) << c.needed;
    }
}

} // namespace large_page_blocks_test
