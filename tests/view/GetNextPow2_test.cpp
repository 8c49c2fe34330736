// The next power of two, for every int: small, exact powers, the top of the
// int range where no power of two fits.
#include "view/Texture2D.h"

#include <climits>
#include <gtest/gtest.h>

namespace get_next_pow2_test {

TEST(GetNextPow2, Table)
{
    const struct
    {
        int n;
        int expected;
    } cases[] = {
        {INT_MIN, 1},
        {-5, 1},
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 4},
        {5, 8},
        {64, 64},
        {65, 128},
        {1 << 29, 1 << 29},
        {(1 << 29) + 1, 1 << 30},
        {1 << 30, 1 << 30},
        {(1 << 30) + 1, 0},
        {INT_MAX, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetNextPow2(c.n), c.expected) << "n = " << c.n;
}

} // namespace get_next_pow2_test
