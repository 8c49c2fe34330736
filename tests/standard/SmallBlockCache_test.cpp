#include "standard/SmallBlockCache.h"
#include <cstdlib>
#include <gtest/gtest.h>

namespace small_block_cache_test {

// Every request fits the blocks of its class, a block is filed under a class
// whose every request it holds, and a block made for a class is filed under
// that class again (so freed blocks meet the requests they were made for).
TEST(SmallBlockCache, ClassesHoldTheirRequests)
{
    for (std::size_t size = 0; size <= 2 * SmallBlockCache::kLargest; ++size) {
        const std::size_t c = SmallBlockCache::classOf(size);
        if (c == 0) {
            EXPECT_GT(size, SmallBlockCache::kLargest - 8) << size;
            continue;
        }
        EXPECT_GE(SmallBlockCache::capacityOf(c), size) << size;
        EXPECT_EQ(SmallBlockCache::classOfBlock(SmallBlockCache::capacityOf(c)), c) << size;
        const std::size_t b = SmallBlockCache::classOfBlock(size);
        if (b != 0) {
            EXPECT_LE(SmallBlockCache::capacityOf(b), size) << size;
        }
    }
}

// Kept blocks come back last in, first out, for their class only; the cache
// stops at its limit, and release frees what it keeps (the sanitizer build's
// leak check sees any block it would lose).
TEST(SmallBlockCache, KeepsBlocksUpToItsLimitAndReleasesThem)
{
    SmallBlockCache cache{};
    const std::size_t c40 = SmallBlockCache::classOf(40);
    const std::size_t c200 = SmallBlockCache::classOf(200);
    void *a = std::malloc(SmallBlockCache::capacityOf(c40));
    void *b = std::malloc(SmallBlockCache::capacityOf(c40));
    ASSERT_TRUE(cache.keep(a, c40));
    ASSERT_TRUE(cache.keep(b, c40));
    EXPECT_EQ(cache.take(c200), nullptr);
    EXPECT_EQ(cache.take(c40), b);
    EXPECT_EQ(cache.take(c40), a);
    EXPECT_EQ(cache.take(c40), nullptr);
    EXPECT_EQ(cache.bytes, 0u);
    std::free(a);
    std::free(b);

    std::size_t kept = 0;
    for (;;) {
        void *p = std::malloc(SmallBlockCache::capacityOf(c200));
        if (!cache.keep(p, c200)) {
            std::free(p);
            break;
        }
        ++kept;
    }
    EXPECT_EQ(kept, SmallBlockCache::kMostBytes / (c200 * SmallBlockCache::kStep));
    EXPECT_LE(cache.bytes, SmallBlockCache::kMostBytes);
    cache.release();
    EXPECT_EQ(cache.bytes, 0u);
    EXPECT_EQ(cache.take(c200), nullptr);
}

} // namespace small_block_cache_test
