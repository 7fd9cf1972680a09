/*
 * Shows the player's place and the number of riders as two animations driven by one state machine.
 * Ranks count from 0, so 0 is first place, which has rows and pictures of its own. In the steady
 * state an update compares the current rank with the shown one and starts a change, which runs to
 * its end before another can begin. The pictures are set before the row that shows them. A joining
 * guest restarts the riders' animation alone, and the goal overrides whatever is playing.
 */
#include "race_console/clConsoleRank.h"

#include "race/clWorkSpace.h"
#include "race_console/ConsoleAnime.h"

using nsConsoleAnime::stReplaceUV;
using nsConsoleAnime::stRow;

namespace {

constexpr int RANK_ANIME = 49;
constexpr int MAX_ANIME = 50;
enum { WAIT = 0, APPEAR = 1, STEADY = 2, GOAL = 3, GAIN = 4, LOSE = 5 };
// Indices into AnimData, whose rows must stay in this order.
enum {
    ROW_APPEAR,
    ROW_STEADY,
    ROW_GOAL,
    ROW_UP,
    ROW_DOWN,
    ROW_UP_TO_FIRST,
    ROW_DOWN_FROM_FIRST,
    ROW_APPEAR_FIRST,
    ROW_STEADY_FIRST,
};
constexpr stRow AnimData[] = {{ANM_ONCE, 1, 29},   {ANM_LOOP, 61, 59},  {ANM_ONCE, 31, 29},
                              {ANM_ONCE, 121, 29}, {ANM_ONCE, 151, 29}, {ANM_ONCE, 221, 29},
                              {ANM_ONCE, 251, 29}, {ANM_ONCE, 301, 29}, {ANM_HOLD, 341, 59}};
// The riders count's rows while a guest joins.
constexpr stRow JoinFirst = {ANM_ONCE, 401, 49};
constexpr stRow JoinFirstChanging = {ANM_ONCE, 451, 49};
constexpr stRow Join = {ANM_ONCE, 501, 49};
constexpr stRow JoinGoal = {ANM_ONCE, 551, 14};
constexpr stRow JoinGoalFirst = {ANM_ONCE, 566, 14};
constexpr stReplaceUV BaseReplaceID[] = {{1534, 29}, {818, 30}, {820, 40}, {1597, 41}};
constexpr stReplaceUV MaxBaseReplaceID[] = {{1086, 60}, {1577, clConsoleRank::SLASH_UV[1]},
                                            {1085, 50}, {1467, clConsoleRank::SLASH_UV[0]},
                                            {1087, 51}, {1088, 61}};
constexpr int DIGIT_ONE = clConsoleRank::DIGIT_ONE_UV;
constexpr int BLANK_SECOND_DIGIT = clConsoleRank::BLANK_SECOND_DIGIT_UV;

int ImagePosID(int rank) { return rank == 0 ? 41 : 29; }
int MaxImageID(int rank) { return clConsoleRank::COUNT_ONE_UV[rank == 0 ? 0 : 1]; }
int MaxImageSlashID(int rank) { return clConsoleRank::SLASH_UV[rank == 0 ? 0 : 1]; }

// The riders without the guest, whom setReplace adds later.
int RiderCount(const clWorkSpace& work)
{
    if (work.isBattle()) {
        return 4;
    }
    return work.getSingleLoop() > 0 ? 6 : 8;
}

}  // namespace

struct clConsoleRank::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : rankAnime(spriteManager), maxAnime(spriteManager) {}

    // Plays the same row on both animations. A guest announced earlier enters the count here,
    // after any setReplace() call made for this row, so the new number appears at the next
    // setReplace().
    void setAnime(int row)
    {
        nsConsoleAnime::play(rankAnime, AnimData[row]);
        nsConsoleAnime::play(maxAnime, AnimData[row]);
        incursionApplied = incursionApplied || incursionPending;
    }

    // The two places a change animation shows, `from` and `to`.
    void setReplace(int from, int to)
    {
        // An offset from the picture for a count of one: 8 riders give 7, and 8 once the guest is
        // counted.
        const int riders = maxCount + (incursionApplied ? 1 : 0) - 1;
        // First place never goes to the second digit. From 2 to 1 the digits are DIGIT_ONE + 2 and
        // DIGIT_ONE + 1; from 0 to 1, `a` becomes 1, `b` becomes 0 and the second digit is blank.
        const int a = from != 0 ? from : to;  // shown first
        const int b = from != 0 ? to : from;  // shown second
        rankAnime.setImageReplaceUV(818, DIGIT_ONE + a);
        rankAnime.setImageReplaceUV(820, from != 0 && to != 0 ? DIGIT_ONE + to : BLANK_SECOND_DIGIT);
        rankAnime.setImageReplaceUV(1534, ImagePosID(a));
        rankAnime.setImageReplaceUV(1597, ImagePosID(b));
        maxAnime.setImageReplaceUV(1086, MaxImageID(a) + riders);
        maxAnime.setImageReplaceUV(1085, MaxImageID(b) + riders);
        maxAnime.setImageReplaceUV(1577, MaxImageSlashID(a));
        maxAnime.setImageReplaceUV(1467, MaxImageSlashID(b));
    }

    clSpriteAnime rankAnime;
    clSpriteAnime maxAnime;
    int maxCount = 8;
    int shownRank = 0;
    int state = WAIT;
    // Set when a guest joins; incursionApplied follows when a later row is played, and neither is
    // cleared again.
    bool incursionPending = false;
    bool incursionApplied = false;
};

clConsoleRank::clConsoleRank(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    stPimpl& p = *m_pimpl;
    nsConsoleAnime::startHidden(p.rankAnime, RANK_ANIME);
    nsConsoleAnime::startHidden(p.maxAnime, MAX_ANIME);
    nsConsoleAnime::replaceUV(p.rankAnime, BaseReplaceID);
    nsConsoleAnime::replaceUV(p.maxAnime, MaxBaseReplaceID);
    p.maxCount = RiderCount(*clWorkSpace::getInstance());
}

clConsoleRank::~clConsoleRank() = default;

void clConsoleRank::update()
{
    stPimpl& p = *m_pimpl;
    const int rank = clWorkSpace::getInstance()->getRank();
    switch (p.state) {
    case WAIT:
        // Follows the rank until the start, so the element appears with the place held at that
        // moment.
        p.shownRank = rank;
        if (m_started) {
            p.setReplace(rank, rank);
            p.setAnime(rank == 0 ? ROW_APPEAR_FIRST : ROW_APPEAR);
            p.state = APPEAR;
        }
        break;
    case APPEAR:
        if (p.rankAnime.isBound()) {
            p.setAnime(p.shownRank == 0 ? ROW_STEADY_FIRST : ROW_STEADY);
            p.state = STEADY;
        }
        break;
    case STEADY:
        if (rank != p.shownRank) {
            p.setReplace(p.shownRank, rank);
            if (rank < p.shownRank) {
                p.setAnime(rank == 0 ? ROW_UP_TO_FIRST : ROW_UP);
                p.state = GAIN;
            } else {
                p.setAnime(p.shownRank == 0 ? ROW_DOWN_FROM_FIRST : ROW_DOWN);
                p.state = LOSE;
            }
            // Taken over as the change begins, so from here on shownRank is the place being
            // changed to.
            p.shownRank = rank;
        }
        break;
    case GAIN:
    case LOSE:
        if (p.rankAnime.isBound()) {
            // The rank may have moved again during the change. shownRank is left as it is, so the
            // next update in STEADY sees the difference and plays that change.
            p.setReplace(p.shownRank, rank);
            p.setAnime(p.shownRank == 0 ? ROW_STEADY_FIRST : ROW_STEADY);
            p.state = STEADY;
        }
        break;
    default:
        break;
    }
    // Reached from any state, even WAIT. The pictures are not set again, and as no case handles
    // GOAL, the shown place stays fixed.
    if (p.state != GOAL && m_goal) {
        nsConsoleAnime::play(p.rankAnime, AnimData[ROW_GOAL]);
        nsConsoleAnime::play(p.maxAnime, AnimData[ROW_GOAL]);
        p.incursionApplied = p.incursionApplied || p.incursionPending;
        p.state = GOAL;
    }
    p.rankAnime.update();
    p.maxAnime.update();
}

// Picks the riders' row by state and by whether the shown place is first; during a change that is
// already the new place. The count does not rise here on the first call: with 8 riders a change
// started next still shows 8, and 9 comes when it settles.
void clConsoleRank::setGuestIncursion()
{
    stPimpl& p = *m_pimpl;
    const bool first = p.shownRank == 0;
    const stRow* row = first ? &JoinFirst : &Join;
    if (p.state == GOAL) {
        row = first ? &JoinGoalFirst : &JoinGoal;
    } else if (p.state == GAIN) {
        row = first ? &JoinFirstChanging : &Join;
    }
    nsConsoleAnime::play(p.maxAnime, *row);
    // Must come before the flag is set below, or the guest would be counted at once.
    p.incursionApplied = p.incursionApplied || p.incursionPending;
    p.incursionPending = true;
}

void clConsoleRank::draw()
{
    if (m_visible) {
        m_pimpl->rankAnime.draw();
        m_pimpl->maxAnime.draw();
    }
}

const clSpriteAnime& clConsoleRank::getRankAnime() const { return m_pimpl->rankAnime; }
const clSpriteAnime& clConsoleRank::getMaxAnime() const { return m_pimpl->maxAnime; }
// Counts from 0, and during a change it already gives the new place.
int clConsoleRank::getShownRank() const { return m_pimpl->shownRank; }
