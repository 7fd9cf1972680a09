/*
 * Keeps the state of the current play and of the current race in two structs whose member defaults
 * are their reset values, so a reset is the assignment of a fresh struct. initRace takes the rest
 * time from the configuration by course and mode, so both must be set before it runs; updateRace
 * then moves the two clocks one frame at a time. Indexed accessors share one range test, and
 * counts are clamped when they are stored.
 */
#include "race/clWorkSpace.h"

#include <algorithm>
#include <cstdint>

#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "race/clPlayerBike.h"

namespace {

constexpr int WIN_MAX = 99;
constexpr int DASH_MAX = 99;
constexpr int ENEMY_SPD_INDEX_MAX = 10;
// Laps of every race outside a battle, per course and mode; also the answer for a
// course or mode outside the table.
constexpr int LAP_TABLE_LAPS = 3;
// Rows are courses and columns are emGameModeID values, so a new mode needs a column at its own
// number.
constexpr int lap_table[clEffCourseType::NUM][clWorkSpace::MODE_NUM] = {
    {3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3}, {3, 3, 3},
};
constexpr float DEFAULT_START_REST_TIME = 100.0f;
constexpr float DEFAULT_ADD_REST_TIME = 60.0f;

bool InRange(int index, int count) { return index >= 0 && index < count; }

}  // namespace

// m_play already holds the stPlay defaults when the body runs. The values set here last until
// initPlay or endPlay assigns a fresh stPlay; the rival count, for one, then goes from 0 to 7 and
// the last single course from 0 to -1.
clWorkSpace::clWorkSpace()
{
    // A new work space differs from a reset play in these four fields.
    m_play.m_transmission = TRANSMISSION_MANUAL;
    m_play.m_last_single_course = 0;
    m_play.m_enemy_num = 0;
    m_play.m_last_game_mode = GAME_MODE_SINGLE;
}

void clWorkSpace::initPlay()
{
    // Names, win counts, cleared courses and the race count all go with the old struct. m_race is
    // left as it was until initRace.
    m_play = stPlay();
    m_incursion_switch = false;
}

void clWorkSpace::endPlay()
{
    m_play = stPlay();
    m_enemy_spd_index = 1;
}

void clWorkSpace::initRace()
{
    // The count lives in m_play, so replacing m_race below does not lose it.
    m_play.m_play_count += 1;
    // This also drops the borrowed bike pointer, so setPlayer has to come after initRace.
    m_race = stRace();
    // Must follow the reset, which leaves the rest time at 0; a timed race started from 0 would be
    // out of time on its first frame.
    m_race.m_rest_time = getStartRestTime();
}

void clWorkSpace::updateRace()
{
    if (m_debug_timer || !m_race.m_start || m_race.m_goal) {
        return;
    }
    // Until the lap number rises above 0 the total time stands still, while the rest time below
    // may already be running.
    if (m_race.m_lap > 0) {
        m_race.m_total_time = std::min(m_race.m_total_time + FRAME_TIME, NO_TIME);
    }
    if (isRestTimeRunning_()) {
        m_race.m_rest_time -= FRAME_TIME;
        // A rest time left at 0 comes back here every frame, so clearing time-up alone lasts one
        // frame; time has to be added as well.
        if (m_race.m_rest_time <= 0.0f) {
            m_race.m_rest_time = 0.0f;
            m_race.m_time_up = true;
        }
    }
}

bool clWorkSpace::isRestTimeRunning_() const
{
    return isBattle() || isTimeAttack() || (isSingle() && clConfig::isGameSingleFinish());
}

float clWorkSpace::raceTimer_(bool added, float fallback) const
{
    if (!InRange(m_play.m_course, stRaceTimer::COURSE_NUM)) {
        return fallback;
    }
    const stRaceTimer::stCourse& course = clConfig::getRaceTimer().m_course[m_play.m_course];
    // A mode that matches no case leaves the switch and gets the fallback.
    switch (m_play.m_game_mode) {
    case GAME_MODE_SINGLE:
        return added ? course.m_add_single : course.m_start_single;
    case GAME_MODE_TIME_ATTACK:
        return added ? course.m_add_timeattack : course.m_start_timeattack;
    case GAME_MODE_BATTLE:
        return added ? course.m_add_battle : course.m_start_battle;
    }
    return fallback;
}

float clWorkSpace::getStartRestTime() const { return raceTimer_(false, DEFAULT_START_REST_TIME); }

float clWorkSpace::getAddRestTime() const { return raceTimer_(true, DEFAULT_ADD_REST_TIME); }

clDate clWorkSpace::getDate() const
{
    clDate date;
    date.setSystemTime();
    const clTestModeManager* settings = clTestModeManager::getInstance();
    const int64_t offset = settings != nullptr ? settings->m_clock_offset : 0;
    // The offset may be negative. Its cast wraps to a large unsigned number and the sum wraps
    // back, so an offset of -60 takes 60 off the epoch time.
    date.setDate(date.getEpochTime() + static_cast<uint64_t>(offset));
    return date;
}

float clWorkSpace::getSpeedKM() const { return m_race.m_player != nullptr ? m_race.m_player->getSpeed() : 0.0f; }

float clWorkSpace::getMaxSpeedKM() const
{
    return m_race.m_player != nullptr ? m_race.m_player->getMaxSpeed() : DEFAULT_MAX_SPEED_KM;
}

void clWorkSpace::setBattlePlayerBike(int player, clEffBikeType bike, int colour)
{
    if (InRange(player, BATTLE_PLAYER_NUM)) {
        m_play.m_battle_player_bike[player] = bike;
        m_play.m_battle_player_color[player] = colour;
    }
}

void clWorkSpace::getBattlePlayerBike(int player, clEffBikeType* bike, int* colour) const
{
    if (!InRange(player, BATTLE_PLAYER_NUM)) {
        return;
    }
    if (bike != nullptr) {
        *bike = m_play.m_battle_player_bike[player];
    }
    if (colour != nullptr) {
        *colour = m_play.m_battle_player_color[player];
    }
}

// A win count out of range is pulled to the nearest limit, not refused: 120 is stored as 99 and -1
// as 0.
void clWorkSpace::setBattleWin(int wins) { m_play.m_battle_win = std::clamp(wins, 0, WIN_MAX); }
void clWorkSpace::setSingleWin(int wins) { m_play.m_single_win = std::clamp(wins, 0, WIN_MAX); }
void clWorkSpace::setBattleMaxWin(int wins) { m_play.m_battle_max_win = std::clamp(wins, 0, WIN_MAX); }

void clWorkSpace::setClear(int course, bool clear)
{
    if (InRange(course, clEffCourseType::NUM)) {
        m_play.m_clear[course] = clear;
    }
}

// The range test stands first so that && stops before a bad index reaches the array.
bool clWorkSpace::isClear(int course) const { return InRange(course, clEffCourseType::NUM) && m_play.m_clear[course]; }

int clWorkSpace::getClearNum() const
{
    return static_cast<int>(std::count(m_play.m_clear.begin(), m_play.m_clear.end(), true));
}

int clWorkSpace::getMaxLap(clEffCourseType course, emGameModeID mode) const
{
    // Battle is answered before the range checks, so its lap count applies whatever the course is.
    if (mode == GAME_MODE_BATTLE) {
        return m_battle_max_lap;
    }
    if (!InRange(course, clEffCourseType::NUM) || !InRange(mode, MODE_NUM)) {
        return LAP_TABLE_LAPS;
    }
    return lap_table[course][mode];
}

void clWorkSpace::setEnemySpdIndex(int level) { m_enemy_spd_index = std::clamp(level, 0, ENEMY_SPD_INDEX_MAX); }

void clWorkSpace::setRank(int runner, int rank)
{
    if (InRange(runner, RUNNER_NUM) && rank >= 0) {
        m_race.m_rank[runner] = rank;
    }
}

int clWorkSpace::getRank(int runner) const { return InRange(runner, RUNNER_NUM) ? m_race.m_rank[runner] : 0; }

void clWorkSpace::setUseBuningDash(int level, int count)
{
    if (InRange(level, DASH_LEVEL_NUM)) {
        m_race.m_use_burning_dash[level] = std::clamp(count, 0, DASH_MAX);
    }
}

int clWorkSpace::getUseBuningDash(int level) const
{
    return InRange(level, DASH_LEVEL_NUM) ? m_race.m_use_burning_dash[level] : 0;
}

int clWorkSpace::getUseBuningDashAll() const
{
    int sum = 0;
    for (int count : m_race.m_use_burning_dash) {
        sum += count;
    }
    // Three levels of up to 99 can add up to 297, so the sum needs its own limit: 60 + 50 + 0
    // gives 99.
    return std::min(sum, DASH_MAX);
}

void clWorkSpace::setGoalTime(int runner, float seconds)
{
    if (InRange(runner, RUNNER_NUM)) {
        m_race.m_goal_time[runner] = seconds;
    }
}

float clWorkSpace::getGoalTime(int runner) const
{
    return InRange(runner, RUNNER_NUM) ? m_race.m_goal_time[runner] : 0.0f;
}

void clWorkSpace::setLapTime(int lap, float seconds)
{
    if (InRange(lap, LAP_NUM)) {
        m_race.m_lap_time[lap] = seconds;
    }
}

float clWorkSpace::getLapTime(int lap) const { return InRange(lap, LAP_NUM) ? m_race.m_lap_time[lap] : NO_TIME; }

float clWorkSpace::getBestLapTime() const
{
    // Laps not run hold NO_TIME and cannot win: 61.2, 59.8 and eight unrun laps give 59.8. A lap
    // stored as 0 would win, so only finished laps should be stored.
    float best = NO_TIME;
    for (float time : m_race.m_lap_time) {
        best = std::min(best, time);
    }
    return best;
}
