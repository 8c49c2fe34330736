/*
 * Checks the hand-written number formatting of appendFixed3 and appendDecimal against snprintf,
 * which serves as the reference for each value. The helpers turn one value into text by either
 * way, and the tests compare the two strings. Fixed values cover the known edge cases, while
 * sweeps and seeded random values cover the rest.
 */
#include "slice/FixedPointText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace fixed_point_text_test {

namespace {

std::string printed(const char *format, double value)
{
    // Large enough for the longest double: "%.3f" needs up to 309 digits before the point, plus
    // sign, point and three decimals.
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string fixed3(float value)
{
    // The leading "x" shows that the function appends: if it overwrote the string, cutting the
    // first character would spoil the result.
    std::string out = "x";
    appendFixed3(out, value);
    return out.substr(1);
}

// Every value is compared with printf itself, including the halfway cases
// (multiples of 1/16 land exactly between two thousandths), values that round
// to zero from below, and huge or non-finite values.
TEST(FixedPointText, Fixed3MatchesPrintf)
{
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 0.0625f,
                                 -0.0625f,
                                 0.1875f,
                                 2.5e-4f,
                                 -2.5e-4f,
                                 -4e-4f,
                                 5e-4f,
                                 59.9995f,
                                 -60.0f,
                                 1e7f,
                                 123456.789f,
                                 1e16f,
                                 -3e38f,
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::denorm_min()};
    // Covers -2500 to 2500 in steps of 1/16, which a float holds exactly.
    for (int k = -40000; k <= 40000; ++k)
        values.push_back(static_cast<float>(k) / 16.0f);
    // A fixed seed, so a mismatch shows up again on the next run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> plate(-200.0f, 200.0f);
    for (int i = 0; i < 300000; ++i)
        values.push_back(plate(random));
    for (int i = 0; i < 100000; ++i) {
        // Any bit pattern at all.
        const uint32_t bits = static_cast<uint32_t>(random());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(f);
    }
    for (int i = 0; i < 100000; ++i) // micrometre positions on the plate, minus the origin offset
        values.push_back(static_cast<float>(static_cast<int>(random() % 240000) / 1000.0) - 60.0f);
    int mismatches = 0;
    for (const float v : values) {
        const std::string expected = printed("%.3f", static_cast<double>(v));
        // Reports the first ten mismatches in full but counts them all, so a broken formatter does
        // not flood the log.
        if (fixed3(v) != expected && ++mismatches <= 10)
            ADD_FAILURE() << expected << " != " << fixed3(v);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(FixedPointText, DecimalMatchesPrintf)
{
    // LLONG_MIN is the hard one: its magnitude does not fit in a long long, so plain negation
    // would overflow.
    for (const long long v : {0LL, 7LL, -7LL, 9000LL, 2147483647LL, -2147483648LL, LLONG_MAX, LLONG_MIN}) {
        std::string out;
        appendDecimal(out, v);
        char text[32];
        std::snprintf(text, sizeof text, "%lld", v);
        EXPECT_EQ(out, text);
    }
}

} // namespace

} // namespace fixed_point_text_test
