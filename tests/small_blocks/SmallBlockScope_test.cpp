// The program's new and delete with the small-block cache: this test program
// is built without AddressSanitizer, whose own new and delete would take
// their place (tests/small_blocks/CMakeLists.txt).
#include "standard/SmallBlockScope.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace small_block_scope_test {

// new and delete keep small blocks only inside a scope of the same thread,
// sized or not, and the outermost scope's end gives them all back.
TEST(SmallBlockScope, BlocksAreKeptOnlyWhileAScopeIsOpen)
{
    ASSERT_TRUE(SmallBlockScope::cacheInUse()) << "this program is built with AddressSanitizer";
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

} // namespace small_block_scope_test
