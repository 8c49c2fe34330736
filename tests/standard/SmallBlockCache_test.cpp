#include "standard/SmallBlockCache.h"
#include "standard/SmallBlockScope.h"
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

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

// new and delete keep small blocks only inside a scope of the same thread,
// sized or not, and the outermost scope's end gives them all back.
TEST(SmallBlockScope, BlocksAreKeptOnlyWhileAScopeIsOpen)
{
    if (!SmallBlockScope::cacheInUse())
        GTEST_SKIP() << "this build keeps the sanitizer's new and delete";
    EXPECT_EQ(SmallBlockScope::keptBytes(), 0u);
    delete[] new char[40];
    EXPECT_EQ(SmallBlockScope::keptBytes(), 0u);
    {
        const SmallBlockScope outer;
        char *a = new char[40];
        const auto freed = reinterpret_cast<std::uintptr_t>(a);
        delete[] a; // no size given: filed by the block's usable size
        EXPECT_GT(SmallBlockScope::keptBytes(), 0u);
        {
            const SmallBlockScope inner;
            auto *v = new std::vector<char>(40);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v->data()), freed);
            delete v;
        }
        EXPECT_GT(SmallBlockScope::keptBytes(), 0u);
        // Another thread has a cache of its own.
        std::size_t other = 1;
        std::thread([&] {
            const SmallBlockScope scope;
            other = SmallBlockScope::keptBytes();
        }).join();
        EXPECT_EQ(other, 0u);
    }
    EXPECT_EQ(SmallBlockScope::keptBytes(), 0u);
}
