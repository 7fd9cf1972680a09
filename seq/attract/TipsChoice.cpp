/*
 * Chooses the tip pages for a race and records them in the caller's shown flags, the one state
 * that lasts between calls. ChooseTips counts the eligible tips and lets the caller's pick draw
 * one of them, or clears the flags and starts a new round. The count and NthEligible use the same
 * test, so a rank from 0 up to the count less one finds a tip.
 */
#include "seq/attract/TipsChoice.h"

#include <algorithm>

namespace nsTips {

namespace {

constexpr int TWO_PAGE_TIP = 0;
constexpr int SECOND_PAGE_TIP = 1;

bool IsCourseTip(int tip) { return tip >= FIRST_COURSE_TIP && tip <= LAST_COURSE_TIP; }

bool IsTipOfCourse(int tip, int course)
{
    // A course outside the table has no tips of its own, which leaves it the common ones.
    if (course < 0 || course >= COURSE_NUM) {
        return false;
    }
    const int* tips = CourseImageList[course];
    return tip == tips[0] || tip == tips[1];
}

int CountEligible(int course, const tShownFlags& shown)
{
    int count = 0;
    for (int tip = 0; tip < TIP_NUM; ++tip) {
        count += IsEligible(tip, course, shown) ? 1 : 0;
    }
    return count;
}

// A pick among `n`, a miss taken as tip 0.
int Pick(int n, const tPick& pick) { return std::clamp(pick(n), 0, TIP_NUM - 1); }

}  // namespace

// The tip must lie in 0..28, as it indexes the flags unchecked.
bool IsEligible(int tip, int course, const tShownFlags& shown)
{
    return !shown[static_cast<std::size_t>(tip)] && (!IsCourseTip(tip) || IsTipOfCourse(tip, course));
}

int NthEligible(int k, int course, const tShownFlags& shown)
{
    for (int tip = 0; tip < TIP_NUM; ++tip) {
        // The rank drops only at eligible tips, because && skips the decrement for the others.
        // With tips 0 and 2 shown and k = 1, tip 1 lowers k to 0 and tip 3 is returned.
        if (IsEligible(tip, course, shown) && k-- == 0) {
            return tip;
        }
    }
    return -1;
}

stTipsPages ChooseTips(const stTipsRace& race, tShownFlags& shown, const tPick& pick)
{
    stTipsPages pages;
    const int eligible = race.playCount != 0 ? CountEligible(race.course, shown) : 0;
    if (eligible > 0) {
        pages.first = Pick(eligible, pick);
    } else {
        pages.reset = true;
        pages.first = TWO_PAGE_TIP;
        // Cleared before the draw below, so that a pick reading these same flags finds the tips
        // free again.
        shown.fill(false);
        // A valid course now has 21 eligible tips, the 19 common ones and its own 2, so 8 of the
        // 29 ranks miss.
        if (race.timeAttack || race.laterSingleLoop) {
            // Drawn over all the tips, of which fewer are eligible: a miss gives tip 0.
            pages.first = Pick(TIP_NUM, pick);
        }
    }
    if (pages.first == TWO_PAGE_TIP) {
        pages.second = SECOND_PAGE_TIP;
        // Tip 1 has been seen as the second page, so it must not come up again by itself in this
        // round.
        shown[SECOND_PAGE_TIP] = true;
    }
    shown[static_cast<std::size_t>(pages.first)] = true;
    return pages;
}

}  // namespace nsTips
