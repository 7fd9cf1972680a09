/*
 * Checks that clLine's point tables are held under one id at a time. create takes the tables for
 * an id and refuses another until destroy, and getLineData answers only the id that holds them.
 */
#include <gtest/gtest.h>

#include "common/util/clLine.h"

TEST(LineTest, OneHolderAtATime)
{
    EXPECT_FALSE(clLine::destroy());
    // With no holder, even -1 must not pass for a matching id.
    EXPECT_EQ(clLine::getLineData(-1, clLine::LINE_DIRECT_0, nullptr), nullptr);
    EXPECT_TRUE(clLine::create(3));
    EXPECT_FALSE(clLine::create(4));
    const int counts[clLine::LINE_TYPE_NUM] = {268, 240, 312, 256, 256, 249};
    for (int type = 0; type < clLine::LINE_TYPE_NUM; ++type) {
        int count = 0;
        const clLine::stPoint* points = clLine::getLineData(3, static_cast<clLine::LINE_TYPE>(type), &count);
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(count, counts[type]);
        EXPECT_EQ(points[count - 1].y, 0.0f);
    }
    // A refused request must leave the caller's count alone, so 99 has to survive both a wrong id
    // and a type past the last.
    int untouched = 99;
    EXPECT_EQ(clLine::getLineData(4, clLine::LINE_DIRECT_LAP, &untouched), nullptr);
    EXPECT_EQ(clLine::getLineData(3, static_cast<clLine::LINE_TYPE>(6), &untouched), nullptr);
    EXPECT_EQ(untouched, 99);
    EXPECT_TRUE(clLine::destroy());
    EXPECT_FALSE(clLine::destroy());
    EXPECT_TRUE(clLine::create(4));
    EXPECT_TRUE(clLine::destroy());
}
