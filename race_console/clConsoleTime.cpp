/*
 * Shows the total race time and up to three rows of lap times. Each `update` reads the times and
 * the lap from the work space, which must exist, then plays the animations due for a start, a new
 * lap or the goal, writes the digits and finally steps all animations. The state goes from wait
 * through run to close, and the goal may close it from either of the first two.
 */
#include "race_console/clConsoleTime.h"

#include <algorithm>

#include "race/clWorkSpace.h"
#include "race_console/ConsoleAnime.h"

using nsConsoleAnime::stReplaceUV;
using nsConsoleAnime::stRow;

namespace {

enum { WAIT = 0, RUN = 1, CLOSE = 3 };
constexpr int TOTAL_TITLE_ANIME = 60;
constexpr int LAP_TITLE_ANIME = 26;
constexpr int TOTAL_TIME_ANIME = 59;
constexpr int LAP_ROW_ANIME = 25;
constexpr stReplaceUV BaseReplaceID_TotalTitle[] = {{557, 199}, {827, 202}};
constexpr stReplaceUV BaseReplaceID_LapTitle[] = {{558, 200}, {828, 203}};
constexpr int MINUTES_MARK_UV = clConsoleTime::MINUTES_MARK_UV;
constexpr int SECONDS_MARK_UV = clConsoleTime::SECONDS_MARK_UV;
constexpr stReplaceUV BaseReplaceID_TotalTime[] = {{1267, 1},   {1271, 187}, {1281, MINUTES_MARK_UV},
                                                   {1272, 188}, {1273, 189}, {1282, SECONDS_MARK_UV},
                                                   {1274, 190}, {1275, 191}, {1276, 192},
                                                   {1277, 193}};
constexpr stReplaceUV BaseReplaceID_LapTime[] = {{559, 201},  {829, 204},  {830, 205},
                                                 {831, 206},  {1271, 187}, {1281, MINUTES_MARK_UV},
                                                 {1272, 188}, {1273, 189}, {1282, SECONDS_MARK_UV},
                                                 {1274, 190}, {1275, 191}, {1276, 192},
                                                 {1277, 193}};
constexpr int LapTimeLapBaseReplace[clConsoleTime::ROWS] = {829, 830, 831};
constexpr nsConsoleAnime::stTimeParts TimeParts = {{1277, 1271, 1272, 1273, 1274, 1275, 1276}};
constexpr stRow TitlesIn = {ANM_ONCE, 1, 29};
constexpr stRow TitlesOut = {ANM_ONCE, 31, 29};

// Each row has its own stretch of the animation, 200 further on than the one before: row 2 opens
// at 401, closes at 431 and loops from 461.
stRow RowOpen(int row) { return {ANM_ONCE, 200 * row + 1, 29}; }
stRow RowRun(int row) { return {ANM_LOOP, 200 * row + 61, 59}; }
stRow RowClose(int row) { return {ANM_ONCE, 200 * row + 31, 29}; }

}  // namespace

struct clConsoleTime::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager)
        : totalTitle(spriteManager), lapTitle(spriteManager), total(spriteManager),
          rows{clSpriteAnime(spriteManager), clSpriteAnime(spriteManager), clSpriteAnime(spriteManager)}
    {
    }
    clSpriteAnime totalTitle;
    clSpriteAnime lapTitle;
    clSpriteAnime total;
    // The initialisers above, the label parts and the lists in `update` and `draw` name three rows
    // one by one, so they must change together with ROWS.
    clSpriteAnime rows[ROWS];
    int state = WAIT;
    int lastOpened = 0;
};

clConsoleTime::clConsoleTime(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    stPimpl& p = *m_pimpl;
    nsConsoleAnime::startHidden(p.totalTitle, TOTAL_TITLE_ANIME);
    nsConsoleAnime::startHidden(p.lapTitle, LAP_TITLE_ANIME);
    nsConsoleAnime::startHidden(p.total, TOTAL_TIME_ANIME);
    nsConsoleAnime::replaceUV(p.totalTitle, BaseReplaceID_TotalTitle);
    nsConsoleAnime::replaceUV(p.lapTitle, BaseReplaceID_LapTitle);
    nsConsoleAnime::replaceUV(p.total, BaseReplaceID_TotalTime);
    for (clSpriteAnime& row : p.rows) {
        nsConsoleAnime::startHidden(row, LAP_ROW_ANIME);
        nsConsoleAnime::replaceUV(row, BaseReplaceID_LapTime);
    }
}

clConsoleTime::~clConsoleTime() = default;

// Acts once per new lap, since `lastOpened` remembers the last one handled. Lap 3 sets row 1
// running and opens row 2; from lap 4 on, the last row is the one opened.
void clConsoleTime::openLaps_(int lap, int maxLap)
{
    stPimpl& p = *m_pimpl;
    if (lap > p.lastOpened && lap <= maxLap) {
        const int running = std::max(0, std::min(lap - 2, ROWS - 1));
        nsConsoleAnime::play(p.rows[running], RowRun(running));
        const int opening = std::clamp(lap - 1, 0, ROWS - 1);
        // Played second on purpose: on lap 1 both indices are 0, and the opening has to be what
        // remains.
        nsConsoleAnime::play(p.rows[opening], RowOpen(opening));
        p.lastOpened = lap;
    }
}

void clConsoleTime::closeRows_()
{
    stPimpl& p = *m_pimpl;
    // Covers the rows before the latest opened one. With no lap opened the limit is -1 and nothing
    // is played.
    for (int k = 0; k < std::min(p.lastOpened - 1, ROWS); ++k) {
        if (p.rows[k].isBound()) {
            nsConsoleAnime::play(p.rows[k], RowRun(k));
        }
    }
    if (!m_goal) {
        return;
    }
    // Follows the loop above, so that at the goal closing replaces running. Only rows that were
    // opened are closed.
    for (int k = 0; k < std::min(p.lastOpened, ROWS); ++k) {
        nsConsoleAnime::play(p.rows[k], RowClose(k));
    }
    for (clSpriteAnime* anime : {&p.totalTitle, &p.lapTitle, &p.total}) {
        nsConsoleAnime::play(*anime, TitlesOut);
    }
    // `update` no longer calls this method in this state, so the closing animations are started
    // just once.
    p.state = CLOSE;
}

void clConsoleTime::showRows_(int lap, float total)
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    stPimpl& p = *m_pimpl;
    // Number of rows for finished laps; on lap 0 it is -1 and the loop is skipped.
    const int shown = std::min(lap - 1, ROWS);
    for (int i = 0; i < shown; ++i) {
        // The rows scroll once there are more laps than rows. Lap 3 gives laps 1 and 2; lap 4
        // gives 2, 3 and 4, the last row's time being overwritten below by the running one. The
        // lower limit matters on lap 2, where the sum is 0.
        const int v = std::max(1, lap - 2 + i);
        nsConsoleAnime::showTime(p.rows[i], TimeParts, DIGIT_ZERO_UV, work.getLapTime(v));
        // The label pictures cover laps 1 to 10; later laps keep the tenth.
        p.rows[i].setImageReplaceUV(LapTimeLapBaseReplace[i], LAP_LABEL_ONE_UV + std::clamp(v - 1, 0, 9));
    }
    if (lap >= 1) {
        // The current lap's time is what the finished laps leave of the total: 100 seconds less
        // laps of 30 and 32 leaves 38.
        float running = total;
        for (int finished = 1; finished < lap; ++finished) {
            running -= work.getLapTime(finished);
        }
        const int row = std::min(lap - 1, ROWS - 1);
        nsConsoleAnime::showTime(p.rows[row], TimeParts, DIGIT_ZERO_UV, running);
    }
}

void clConsoleTime::update()
{
    const clWorkSpace& work = *clWorkSpace::getInstance();
    stPimpl& p = *m_pimpl;
    const float total = work.getTotalTime();
    const int lap = work.getLap();
    const int maxLap = work.getMaxLap();
    nsConsoleAnime::showTime(p.total, TimeParts, DIGIT_ZERO_UV, total);
    if (p.state == WAIT && m_started) {
        for (clSpriteAnime* anime : {&p.totalTitle, &p.lapTitle, &p.total}) {
            nsConsoleAnime::play(*anime, TitlesIn);
        }
        // Rows are opened only from the next update on, as `openLaps_` is in the other branch.
        p.state = RUN;
    } else if (p.state == RUN) {
        openLaps_(lap, maxLap);
    }
    if (p.state != CLOSE) {
        closeRows_();
    }
    // Past the last lap the rows are no longer written and keep their final times.
    if (lap <= maxLap) {
        showRows_(lap, total);
    }
    // Stepped last, after this update's plays and digits have been set.
    for (clSpriteAnime* anime : {&p.totalTitle, &p.lapTitle, &p.total, &p.rows[0], &p.rows[1], &p.rows[2]}) {
        anime->update();
    }
}

void clConsoleTime::draw()
{
    if (!m_visible) {
        return;
    }
    stPimpl& p = *m_pimpl;
    for (clSpriteAnime* anime : {&p.totalTitle, &p.lapTitle, &p.total, &p.rows[0], &p.rows[1], &p.rows[2]}) {
        anime->draw();
    }
}

const clSpriteAnime& clConsoleTime::getTotalAnime() const { return m_pimpl->total; }
// `row` is not checked and must lie in 0..ROWS - 1.
const clSpriteAnime& clConsoleTime::getRowAnime(int row) const { return m_pimpl->rows[row]; }
