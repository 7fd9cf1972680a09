/*
 * Drives three race displays: the time left, the lap counter and the announcement of a new lap.
 * Each owns one animation, reads the work space anew in every update() and moves through its
 * states when isBound() reports the current row as ended. The first two open at the start and
 * close for good at the goal. The announcement returns to idle after each lap and is cut short by
 * the goal or a time-up. In all three, update() changes pictures and rows first and advances the
 * animation last.
 */
#include "race_console/clConsoleLapElements.h"

#include <algorithm>

#include "race_console/ConsoleAnime.h"

using nsConsoleAnime::stReplaceUV;
using nsConsoleAnime::stRow;

namespace {

// The race's work space, which exists while a race console does.
const clWorkSpace& Work() { return *clWorkSpace::getInstance(); }

// The lap of the race limited to 1 .. the race's lap count.
int ClampedLap(const clWorkSpace& work) { return std::clamp(work.getLap(), 1, std::max(1, work.getMaxLap())); }

namespace nsRestTime {
constexpr int ANIME = 28;
enum { WAIT = 0, OPEN = 1, RUN = 2, CLOSE = 3 };
// Set A up to 99 seconds, set B from 100: opening, running, closing.
constexpr stRow AnimData[2][3] = {{{ANM_ONCE, 1, 29}, {ANM_LOOP, 61, 59}, {ANM_ONCE, 31, 29}},
                                  {{ANM_ONCE, 201, 29}, {ANM_LOOP, 261, 59}, {ANM_ONCE, 231, 29}}};
constexpr stReplaceUV BaseReplaceID[] = {{644, 7},   {419, 11}, {469, 21}, {420, 12},
                                         {470, 22},  {421, 13}, {471, 23}};
// Hundreds, tens, units: the part pair of each digit.
constexpr int DigitParts[3][2] = {{419, 469}, {420, 470}, {421, 471}};
}  // namespace nsRestTime

namespace nsLap {
constexpr int ANIME = 27;
enum { WAIT = 0, OPEN = 1, RUN = 2, CLOSE = 3, CHANGE = 4 };
// These are the positions of the rows in AnimData, so both must change together.
enum { ROW_OPEN, ROW_RUN, ROW_CLOSE, ROW_CHANGE, ROW_CHANGE_FINAL, ROW_RUN_FINAL, ROW_CLOSE_FINAL };
constexpr stRow AnimData[] = {{ANM_ONCE, 1, 29},   {ANM_LOOP, 61, 59},  {ANM_ONCE, 31, 29},  {ANM_ONCE, 121, 29},
                              {ANM_ONCE, 151, 29}, {ANM_LOOP, 181, 59}, {ANM_ONCE, 241, 29}};
constexpr stReplaceUV BaseReplaceID[] = {{465, 78}, {415, 84}, {641, clConsoleLap::SLASH_UV},
                                         {466, 93}, {416, 85}, {640, 80}};
constexpr int PART_LAP = 415;
constexpr int PART_INCOMING = 416;
constexpr int PART_MAX = 466;

// The lap digit of `lap`, limited to the table's laps 0..10.
void ShowLap(clSpriteAnime& anime, int part, int lap)
{
    // The limit keeps the entry inside the digit pictures; for lap 10 the part is blanked instead
    // of getting a digit.
    lap = std::clamp(lap, 0, 10);
    if (lap == 10) {
        anime.setImageReplace(part, nsConsoleAnime::IMAGE_NONE);
    } else {
        anime.setImageReplaceUV(part, clConsoleLap::LAP_ZERO_UV + lap);
    }
}
}  // namespace nsLap

namespace nsChangeLap {
constexpr int ANIME = 57;
enum { IDLE = 0, IN = 1, HOLD = 2, OUT = 3 };
// Positions in AnimData below. goOut_() pairs each way in with its way out.
enum { ROW_IDLE, ROW_LAP_IN, ROW_LAP_OUT, ROW_FINAL_IN, ROW_FINAL_OUT };
constexpr stRow AnimData[] = {
    {ANM_HIDE_AT_END, 0, 0}, {ANM_ONCE, 5, 40}, {ANM_ONCE, 45, 15}, {ANM_ONCE, 81, 40}, {ANM_ONCE, 120, 15}};
constexpr stReplaceUV ReplaceList[] = {{836, 175},
                                       {837, 176},
                                       {838, 185},
                                       {839, 186},
                                       {542, clConsoleChangeLap::MINUTES_MARK_UV},
                                       {543, clConsoleChangeLap::SECONDS_MARK_UV}};
constexpr nsConsoleAnime::stTimeParts TimeParts = {{538, 532, 533, 534, 535, 536, 537}};
constexpr int PART_LAP = 1476;
constexpr int HOLD_FRAMES = 30;

void ShowLap(clSpriteAnime& anime, int lap)
{
    lap = std::clamp(lap, 0, 9);
    // The pictures begin at lap 2, as lap 1 is never announced: lap 2 takes the first entry and
    // lap 5 the one three further on.
    if (lap < 2) {
        anime.setImageReplace(PART_LAP, nsConsoleAnime::IMAGE_NONE);
    } else {
        anime.setImageReplaceUV(PART_LAP, clConsoleChangeLap::LAP_TWO_UV + lap - 2);
    }
}
}  // namespace nsChangeLap

}  // namespace

// --- rest time ---

struct clConsoleRestTime::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : anime(spriteManager) {}
    clSpriteAnime anime;
    int state = nsRestTime::WAIT;
};

clConsoleRestTime::clConsoleRestTime(emBikeID bikeID, clSpriteManager* spriteManager, emGameModeID)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    nsConsoleAnime::startHidden(m_pimpl->anime, nsRestTime::ANIME);
    nsConsoleAnime::replaceUV(m_pimpl->anime, nsRestTime::BaseReplaceID);
}

clConsoleRestTime::~clConsoleRestTime() = default;

void clConsoleRestTime::update()
{
    using namespace nsRestTime;
    stPimpl& p = *m_pimpl;
    const float rest = Work().getRestTime();
    // Fractions are cut off and a time at or below zero shows 000, so 75.9 gives the digits 0, 7
    // and 5. From 1000 seconds on the thousands are lost.
    const int seconds = rest > 0.0f ? static_cast<int>(rest) : 0;
    const int digits[3] = {(seconds / 100) % 10, (seconds / 10) % 10, seconds % 10};
    for (int d = 0; d < 3; ++d) {
        // Each digit is made of two parts with pictures of their own, so both must be given the
        // same value.
        for (int k = 0; k < 2; ++k) {
            p.anime.setImageReplaceUV(DigitParts[d][k], clConsoleRestTime::DIGIT_ZERO_UV[k] + digits[d]);
        }
    }
    const stRow* set = AnimData[seconds > 99 ? 1 : 0];
    if (p.state == OPEN && p.anime.isBound()) {
        nsConsoleAnime::play(p.anime, set[1]);
        p.state = RUN;
    } else if (p.state == RUN) {
        // The running row is asked for in every update because the set may change on the way: when
        // the time falls from 100 to 99 seconds the loop moves from set B to set A.
        nsConsoleAnime::play(p.anime, set[1]);
    } else if (p.state == WAIT && m_started) {
        nsConsoleAnime::play(p.anime, set[0]);
        p.state = OPEN;
    }
    // Once closing, the state never changes again, but the digits above still follow the time.
    if (p.state != CLOSE && m_goal) {
        nsConsoleAnime::play(p.anime, set[2]);
        p.state = CLOSE;
    }
    p.anime.update();
}

void clConsoleRestTime::draw()
{
    if (m_visible) {
        m_pimpl->anime.draw();
    }
}

const clSpriteAnime& clConsoleRestTime::getAnime() const { return m_pimpl->anime; }

// --- lap ---

struct clConsoleLap::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : anime(spriteManager) {}
    clSpriteAnime anime;
    bool finalLap = false;
    // The lap on display. It can lag behind the race while the counter is opening or changing.
    int lap = 1;
    int state = nsLap::WAIT;
};

clConsoleLap::clConsoleLap(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    using namespace nsLap;
    clSpriteAnime& anime = m_pimpl->anime;
    nsConsoleAnime::startHidden(anime, ANIME);
    nsConsoleAnime::replaceUV(anime, BaseReplaceID);
    // The entries begin at one lap, so a race of 3 laps takes MAX_ONE_UV + 2; counts beyond 10
    // show as 10.
    anime.setImageReplaceUV(PART_MAX, MAX_ONE_UV + std::clamp(Work().getMaxLap(), 1, 10) - 1);
    anime.setImageReplaceUV(PART_LAP, LAP_ZERO_UV + 1);
}

clConsoleLap::~clConsoleLap() = default;

void clConsoleLap::update()
{
    using namespace nsLap;
    stPimpl& p = *m_pimpl;
    // Kept within 1 and the race's lap count, so a lap number running past the last one is not
    // taken for a new lap: 4 of 3 stays 3.
    const int lap = ClampedLap(Work());
    if (p.state == WAIT && m_started) {
        nsConsoleAnime::play(p.anime, AnimData[ROW_OPEN]);
        p.state = OPEN;
    } else if (p.state == OPEN && p.anime.isBound()) {
        nsConsoleAnime::play(p.anime, AnimData[ROW_RUN]);
        p.state = RUN;
    }
    // A change starts only from RUN. A lap that begins during the opening or another change is not
    // lost: `p.lap` still differs when RUN comes back, and the change follows then.
    if (p.state == RUN && lap != p.lap && lap >= 2) {
        // Stays set once the last lap is reached, so the later running and closing rows are the
        // final ones too. A one-lap race never gets here and keeps the normal rows.
        p.finalLap = p.finalLap || lap == Work().getMaxLap();
        nsConsoleAnime::play(p.anime, AnimData[p.finalLap ? ROW_CHANGE_FINAL : ROW_CHANGE]);
        p.state = CHANGE;
        // The old lap goes on the standing part and the new one on the incoming part, so `p.lap`
        // may be overwritten only after both are set.
        ShowLap(p.anime, PART_LAP, p.lap);
        ShowLap(p.anime, PART_INCOMING, lap);
        p.lap = lap;
    } else if (p.state == CHANGE && p.anime.isBound()) {
        // The standing part takes over the new lap before the running row starts; otherwise it
        // would go back to the old number.
        ShowLap(p.anime, PART_LAP, p.lap);
        nsConsoleAnime::play(p.anime, AnimData[p.finalLap ? ROW_RUN_FINAL : ROW_RUN]);
        p.state = RUN;
    }
    if (p.state != CLOSE && m_goal) {
        nsConsoleAnime::play(p.anime, AnimData[p.finalLap ? ROW_CLOSE_FINAL : ROW_CLOSE]);
        p.state = CLOSE;
    }
    p.anime.update();
}

void clConsoleLap::draw()
{
    if (m_visible) {
        m_pimpl->anime.draw();
    }
}

const clSpriteAnime& clConsoleLap::getAnime() const { return m_pimpl->anime; }

// --- lap change ---

struct clConsoleChangeLap::stPimpl {
    explicit stPimpl(clSpriteManager* spriteManager) : anime(spriteManager) {}
    clSpriteAnime anime;
    // The last lap announced, which keeps a lap from being announced again in the following
    // updates.
    int announced = 0;
    int hold = 0;
    int state = nsChangeLap::IDLE;
    // The row of the latest way in. goOut_() reads it and leaves it as it is.
    int row = nsChangeLap::ROW_IDLE;
};

clConsoleChangeLap::clConsoleChangeLap(emBikeID bikeID, clSpriteManager* spriteManager)
    : clConsoleBase(bikeID, spriteManager), m_pimpl(std::make_unique<stPimpl>(spriteManager))
{
    nsConsoleAnime::startHidden(m_pimpl->anime, nsChangeLap::ANIME);
    nsConsoleAnime::replaceUV(m_pimpl->anime, nsChangeLap::ReplaceList);
}

clConsoleChangeLap::~clConsoleChangeLap() = default;

// Leaves by the way out that matches the way in; called when the hold is over or the race stops.
void clConsoleChangeLap::goOut_()
{
    using namespace nsChangeLap;
    stPimpl& p = *m_pimpl;
    p.state = OUT;
    nsConsoleAnime::play(p.anime, AnimData[p.row == ROW_LAP_IN ? ROW_LAP_OUT : ROW_FINAL_OUT]);
}

void clConsoleChangeLap::update()
{
    using namespace nsChangeLap;
    stPimpl& p = *m_pimpl;
    const clWorkSpace& work = Work();
    const int lap = ClampedLap(work);
    const bool stop = m_goal || m_timeup;
    // A new lap also interrupts an announcement still on screen, which starts over with the new
    // data.
    if (lap != p.announced && lap >= 2 && !stop) {
        // The time shown is that of the lap just finished: on entering lap 3 it is lap 2's.
        nsConsoleAnime::showTime(p.anime, TimeParts, TIME_ZERO_UV, work.getLapTime(lap - 1));
        p.row = lap == work.getMaxLap() ? ROW_FINAL_IN : ROW_LAP_IN;
        // The final lap has its own animation row, and the lap number part is left untouched for
        // it.
        if (p.row == ROW_LAP_IN) {
            ShowLap(p.anime, lap);
        }
        nsConsoleAnime::play(p.anime, AnimData[p.row]);
        p.announced = lap;
        p.state = IN;
    }
    if (p.state == IN && p.anime.isBound()) {
        p.state = HOLD;
        p.hold = HOLD_FRAMES;
    } else if (p.state == HOLD && p.hold-- <= 1) {
        goOut_();
    } else if (p.state == OUT && p.anime.isBound()) {
        nsConsoleAnime::play(p.anime, AnimData[ROW_IDLE]);
        p.state = IDLE;
    }
    // Only a display coming in or holding is sent out. One already leaving, perhaps since the
    // lines above, must not have its way out restarted.
    if (stop && (p.state == IN || p.state == HOLD)) {
        goOut_();
    }
    p.anime.update();
}

void clConsoleChangeLap::draw()
{
    if (m_visible) {
        m_pimpl->anime.draw();
    }
}

const clSpriteAnime& clConsoleChangeLap::getAnime() const { return m_pimpl->anime; }
int clConsoleChangeLap::getState() const { return m_pimpl->state; }
