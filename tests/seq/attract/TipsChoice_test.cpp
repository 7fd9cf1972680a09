// The choice of the tips shown before a race: tip 0 with its second page on the first
// race of a play, a draw among the unshown tips of the course later, the reset when
// none is left.
#include "seq/attract/TipsChoice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace nsTips;

// A pick that takes the (k+1)-th eligible tip for a fixed k, noting the count it was
// asked for.
struct FixedPick {
    int k;
    int course;
    const tShownFlags& shown;
    int asked = -1;
    int operator()(int n)
    {
        asked = n;
        return NthEligible(k, course, shown);
    }
};

tShownFlags AllShownBut(std::initializer_list<int> tips)
{
    tShownFlags shown;
    shown.fill(true);
    for (int tip : tips) {
        shown[static_cast<std::size_t>(tip)] = false;
    }
    return shown;
}

TEST(TipsChoice, TheFirstRaceOfASingleRacePlayShowsTipZeroThenTipOneAndMarksOnlyThem)
{
    for (int course = 0; course < COURSE_NUM; ++course) {
        tShownFlags shown = AllShownBut({3, 4});
        FixedPick pick{5, course, shown};
        const stTipsPages pages = ChooseTips({course, 0, false, false}, shown, std::ref(pick));
        EXPECT_EQ(pages.first, 0) << course;
        EXPECT_EQ(pages.second, 1) << course;
        EXPECT_TRUE(pages.reset) << course;
        EXPECT_EQ(pick.asked, -1) << "nothing drawn";
        for (int tip = 0; tip < TIP_NUM; ++tip) {
            EXPECT_EQ(shown[static_cast<std::size_t>(tip)], tip <= 1) << course << " tip " << tip;
        }
    }
}

TEST(TipsChoice, AFirstTimeAttackOrALaterSingleLoopDrawsOverAllTipsAndADrawPastTheEligibleGivesTipZero)
{
    struct Case {
        int course;
        int k;
        int first;
    };
    // After the reset 21 tips are eligible on each course: 0..13, its two course tips
    // and 24..28.
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 13, 13}, Case{0, 14, 20}, Case{0, 15, 21}, Case{0, 16, 24},
          Case{0, 20, 28}, Case{0, 21, 0}, Case{0, 28, 0}, Case{3, 14, 14}, Case{4, 15, 23}}) {
        for (bool timeAttack : {true, false}) {
            tShownFlags shown{};
            FixedPick pick{c.k, c.course, shown};
            const stTipsPages pages = ChooseTips({c.course, 0, timeAttack, !timeAttack}, shown, std::ref(pick));
            const std::string row = std::to_string(c.course) + " k " + std::to_string(c.k);
            EXPECT_EQ(pick.asked, TIP_NUM) << row;
            EXPECT_TRUE(pages.reset) << row;
            EXPECT_EQ(pages.first, c.first) << row;
            EXPECT_EQ(pages.second, c.first == 0 ? 1 : -1) << row;
            EXPECT_TRUE(shown[static_cast<std::size_t>(c.first)]) << row;
        }
    }
}

TEST(TipsChoice, LaterRacesDrawOnlyUnshownTipsOfTheirCourseUntilAllAreShownThenStartOver)
{
    for (int course = 0; course < COURSE_NUM; ++course) {
        tShownFlags shown{};
        shown[0] = shown[1] = true;
        int resets = 0;
        // Always the last eligible tip, so the walk reaches the course tips too.
        for (int race = 1; race <= 40; ++race) {
            const tShownFlags before = shown;
            int asked = 0;
            const stTipsPages pages = ChooseTips({course, race, false, false}, shown, [&](int n) {
                asked = n;
                return NthEligible(n - 1, course, shown);
            });
            if (pages.reset) {
                ++resets;
                EXPECT_EQ(pages.first, 0) << course << " race " << race;
                continue;
            }
            EXPECT_TRUE(IsEligible(pages.first, course, before)) << course << " race " << race;
            const bool otherCourse = pages.first >= FIRST_COURSE_TIP && pages.first <= LAST_COURSE_TIP &&
                                     pages.first != CourseImageList[course][0] &&
                                     pages.first != CourseImageList[course][1];
            EXPECT_FALSE(otherCourse) << course << " race " << race << " tip " << pages.first;
            EXPECT_TRUE(shown[static_cast<std::size_t>(pages.first)]);
            EXPECT_GT(asked, 0);
        }
        // 19 tips are left after tips 0 and 1, then every 21 races after a reset.
        EXPECT_EQ(resets, 2) << course;
    }
}

TEST(TipsChoice, ACourseOutsideTheFiveHasNoCourseTips)
{
    const tShownFlags shown{};
    for (int course : {-1, 5}) {
        for (int tip = FIRST_COURSE_TIP; tip <= LAST_COURSE_TIP; ++tip) {
            EXPECT_FALSE(IsEligible(tip, course, shown)) << course << " tip " << tip;
        }
        EXPECT_TRUE(IsEligible(24, course, shown));
    }
}

}  // namespace
