#pragma once

#include <array>
#include <functional>

// Which tip pictures the tips screen shows before a race. Tips 14..23 belong to one
// course each and are shown only there; the others on every course. A tip once shown
// is not drawn again until every tip of the course has been shown; the shown flags
// last for the program's run and are never saved, so the tips rotate across plays.
namespace nsTips {

constexpr int TIP_NUM = 29;
constexpr int COURSE_NUM = 5;
constexpr int FIRST_COURSE_TIP = 14;
constexpr int LAST_COURSE_TIP = 23;

// The picture of each tip.
inline constexpr int ImageID[TIP_NUM] = {353, 354, 355, 356, 357, 358, 359, 360, 361, 348, 349, 350, 351, 352, 363,
                                         364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377};
// The two course tips of each course.
inline constexpr int CourseImageList[COURSE_NUM][2] = {{20, 21}, {18, 19}, {16, 17}, {14, 15}, {22, 23}};

using tShownFlags = std::array<bool, TIP_NUM>;

// The race the tips are chosen for.
struct stTipsRace {
    int course = 0;
    // 0 on the first race of a play.
    int playCount = 0;
    bool timeAttack = false;
    // A single race on a later pass of the single-race loop.
    bool laterSingleLoop = false;
};

// The pages to show: the first tip, the second (-1 for none) and whether the shown
// flags were cleared for this choice.
struct stTipsPages {
    int first = 0;
    int second = -1;
    bool reset = false;
};

// A tip drawn among `n`: the (k+1)-th eligible tip for a random k below n, -1 when
// fewer are eligible.
using tPick = std::function<int(int n)>;

// Whether tip `tip` may be drawn on `course`.
bool IsEligible(int tip, int course, const tShownFlags& shown);
// The (k+1)-th eligible tip in tip order; -1 when fewer are eligible.
int NthEligible(int k, int course, const tShownFlags& shown);
// Chooses the pages for `race` and marks them shown. The first race of a play, and a
// race with every tip of its course shown, clear the flags and show tip 0 (tip 0's
// picture, then tip 1's) unless it is a time attack or a later pass of the single-race
// loop, which draw among all tips of the course again.
stTipsPages ChooseTips(const stTipsRace& race, tShownFlags& shown, const tPick& pick);

}  // namespace nsTips
