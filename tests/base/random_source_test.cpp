/*
 * Checks tSeededRandom: equal seeds give equal sequences, and a different seed differs somewhere
 * within 100 draws. Below(n) stays under n and reaches every value, and Unit() stays in [0, 1).
 */
#include "base/random_source.h"

#include <gtest/gtest.h>
#include <set>

using namespace kortie;

TEST(RandomSource, OneSeedGivesOneSequence)
{
    tSeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.Next32();
        EXPECT_EQ(x, b.Next32());
        differs |= x != c.Next32();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomSource, BelowStaysInRangeAndReachesEveryValue)
{
    tSeededRandom r(7);
    std::set<uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t v = r.Below(6);
        ASSERT_LT(v, 6u);
        seen.insert(v);
        const double u = r.Unit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
    }
    EXPECT_EQ(seen.size(), 6u);
    // Below(0) has no value under the limit, so it returns 0.
    EXPECT_EQ(r.Below(0), 0u);
}
