/*
 * Checks the text a ranking bar builds from times, counts and places, and the range of bars the
 * ranking list keeps round the player's place. Both work from plain numbers, with no drawing.
 */
#include "seq/util/clRankBar.h"

#include <gtest/gtest.h>

#include "seq/util/clRankBarList.h"

TEST(RankBarTest, TimesAndCountsReadAsFullWidthText)
{
    // 65432 milliseconds are 1 minute, 5 seconds and 432. 5999999 would be 99 minutes, of which
    // the last digit stays.
    EXPECT_EQ(clRankBar::TimeText(65432), U"１’０５”４３２");
    EXPECT_EQ(clRankBar::TimeText(5999999), U"９’５９”９９９") << "minutes kept to one digit";
    EXPECT_EQ(clRankBar::TimeText(0), U"０’００”０００");
    EXPECT_EQ(clRankBar::CountText(7), U"\u3000７");
    EXPECT_EQ(clRankBar::CountText(0), U"\u3000０");
    EXPECT_EQ(clRankBar::CountText(42), U"４２");
    EXPECT_EQ(clRankBar::CountText(123), U"２３") << "the last two digits";
    EXPECT_EQ(clRankBar::CountText(105), U"\u3000５");
}

TEST(RankBarTest, AFourthPlaceAndBelowShowTheirPlaceAsGlyphs)
{
    struct Case {
        int index;
        std::u32string place;
    };
    // The index counts from 0, so index 3 reads as place 4. Index 0 gives no glyphs.
    for (const Case& c :
         {Case{0, U""}, Case{3, U"\u3000４\u3000"}, Case{8, U"\u3000９\u3000"}, Case{11, U"\u3000１２"}}) {
        clRankBar bar(nullptr);
        tRankingRecordTA record = tRankingRecordTA::makeDefault();
        bar.init_(record, c.index, false);
        EXPECT_EQ(bar.getPlaceText(), c.place) << c.index;
        EXPECT_EQ(bar.getOtherText().size(), 10u) << "eight time characters and two count digits";
    }
}

TEST(RankBarListTest, TheKeptRangeAndStopFollowThePlayersPlace)
{
    struct Case {
        int place;
        int first;
        int last;
        float target;
    };
    // From place 5 on, three bars are kept on either side, as 2 to 8 for place 5, until the range
    // stops at 14 to 20.
    for (const Case& c :
         {Case{-1, 0, 4, 225.0f}, Case{0, 0, 4, 225.0f}, Case{3, 0, 4, 225.0f}, Case{4, 1, 6, 210.0f},
          Case{5, 2, 8, 195.0f}, Case{11, 8, 14, 195.0f}, Case{17, 14, 20, 195.0f}, Case{19, 14, 20, 195.0f}}) {
        const clRankBarList::stLayout layout = clRankBarList::Layout(c.place);
        EXPECT_EQ(layout.first, c.first) << c.place;
        EXPECT_EQ(layout.last, c.last) << c.place;
        EXPECT_FLOAT_EQ(layout.target, c.target) << c.place;
    }
}
