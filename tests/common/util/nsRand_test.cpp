/*
 * Checks nsRand against the standard MT19937 generator and at the edges of its ranges. All draws
 * share one generator state, so tests that depend on the sequence seed it first or run in a fresh
 * process.
 */
#include <random>

#include <gtest/gtest.h>

#include "common/util/nsRand.h"
#include "tests/support/common/FreshProcess.h"

TEST(RandTest, UnseededEqualsSeeded5489)
{
    ExpectAtProcessStart([] {
        // The first tempered output, 3499211612, lies below the range's width and comes back whole.
        const uint32_t first = nsRand::Generate(0, 0xFFFFFFFFu);
        EXPECT_EQ(first, 3499211612u);
        nsRand::Init(5489);
        EXPECT_EQ(nsRand::Generate(0, 0xFFFFFFFFu), first);
    });
}

TEST(RandTest, FollowsMT19937)
{
    nsRand::Init(12345);
    std::mt19937 reference(12345);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t expected = reference();
        // Each call must use up exactly one generator output, or the two sequences drift apart.
        // The upper bound is excluded: remainders 0 to 999 give 100 to 1099.
        EXPECT_EQ(nsRand::Generate(100, 1100), 100 + expected % 1000);
    }
}

TEST(RandTest, Ranges)
{
    nsRand::Init(5489);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(nsRand::Generate(0, 1), 0u);
        const uint32_t ten = nsRand::Generate(10, 20);
        EXPECT_TRUE(ten >= 10 && ten < 20) << ten;
        const long sign = nsRand::GenerateSigned(-5, 5);
        EXPECT_TRUE(sign >= -5 && sign < 5) << sign;
        const float f = nsRand::Generatef(2.0f, 4.0f);
        EXPECT_TRUE(f >= 2.0f && f <= 4.0f) << f;
        // Bounds this wide are not honoured in full; results stay within 1073741823 of zero.
        const long wide = nsRand::GenerateSigned(-5000000000L, 5000000000L);
        EXPECT_TRUE(wide >= -1073741823L && wide < 1073741823L) << wide;
    }
    EXPECT_EQ(nsRand::Generatef(1.0f, 1.0f), 1.0f);
}

TEST(RandTest, EmptyRangeGivesItsBound)
{
    // Equal bounds leave a width of 0, by which no remainder can be taken, so the bound itself
    // comes back.
    EXPECT_EQ(nsRand::Generate(7, 7), 7u);
    EXPECT_EQ(nsRand::GenerateSigned(-3, -3), -3);
}
