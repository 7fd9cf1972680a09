#pragma once

#include <array>

#include "common/system/teSingleton.h"
#include "common/util/clDate.h"
#include "race/clEffBikeType.h"
#include "race/clEffCourseType.h"
#include "race/clEntryName.h"

class clPlayerBike;

// Held as a whole int, as a game mode read from a record or a file may be none of these.
enum emGameModeID : int {
    GAME_MODE_SINGLE = 0,
    GAME_MODE_BATTLE = 1,
    GAME_MODE_TIME_ATTACK = 2,
};

// Held as a whole int: the work space keeps any value it is given, and what reads it
// (the time-attack ranking record) decides how a value other than these two counts.
enum emTransmission : int {
    TRANSMISSION_AUTOMATIC = 0,
    TRANSMISSION_MANUAL = 1,
};

// The one record of what is being played now: the settings of the current play (a
// credit with its continues) and of the current race, the results that the selection,
// race, result and ranking screens hand to one another, and the two race clocks.
// Sequences never start each other; they meet here. Start-up creates it and shut-down
// deletes it; only the game's sequences, one at a time, and the main thread while it
// draws use it, without a lock.
//
// Setters store what they are given unless their comment names a rule. Indices are
// checked: a setter ignores one out of range and a getter answers the field's empty
// value (false, 0, the no-time value, 3 laps).
class clWorkSpace {
public:
    static constexpr int BATTLE_PLAYER_NUM = 4;
    static constexpr int RUNNER_NUM = 8;
    static constexpr int LAP_NUM = 10;
    static constexpr int DASH_LEVEL_NUM = 3;
    static constexpr int MODE_NUM = 3;
    // Lap times not run yet read this; the total time stops at it.
    static constexpr float NO_TIME = 5999.999f;
    // One frame of the race clocks.
    static constexpr float FRAME_TIME = 0.016666668f;
    // The top speed reported while no player bike is registered.
    static constexpr float DEFAULT_MAX_SPEED_KM = 240.0f;

    static clWorkSpace* getInstance() { return teSingleton<clWorkSpace>::getInstance(); }
    // The course of the work space, or course 0 (a new one's) while there is none: the
    // course tables that answer for "the current course" index by it.
    static int getCurrentCourse()
    {
        const clWorkSpace* work = getInstance();
        return work != nullptr ? work->getCourse().getIndex() : 0;
    }

    clWorkSpace();
    clWorkSpace(const clWorkSpace&) = delete;
    clWorkSpace& operator=(const clWorkSpace&) = delete;

    // A credit starts: the play's settings back to their start and the join switch off;
    // the rival speed level stays.
    void initPlay();
    // The play ends: the same, but the rival speed level goes back to 1 and the join
    // switch stays.
    void endPlay();
    // Before each race: one more race in the play, the clocks, race flags, ranks, goal
    // and lap times, burning-dash counts and rankings reached reset, the rest time to
    // the course's start time, no player bike.
    void initRace();
    // One frame of the clocks, while the race runs (started, not at the goal, not
    // frozen): the total time while the player's lap is above 0, stopping at NO_TIME;
    // the rest time in battle and time attack, and in a single race only with the
    // configuration's "GAME_SINGLE_FINISH"; at 0 it stays there and sets time-up.
    void updateRace();
    // The player's bike is going away.
    void endRace() { m_race.m_player = nullptr; }

    // The configured rest time a race on this course and mode starts with, and the time
    // a checkpoint adds; 100 and 60 s for a mode (or course) outside the table.
    float getStartRestTime() const;
    float getAddRestTime() const;
    // The game's date and time: the system clock plus the operator's clock offset (none
    // while no settings store exists).
    clDate getDate() const;
    // The player bike's speed and top speed (km/h); 0 and 240 without a bike.
    float getSpeedKM() const;
    float getMaxSpeedKM() const;

    void setGameMode(emGameModeID mode) { m_play.m_game_mode = mode; }
    emGameModeID getGameMode() const { return m_play.m_game_mode; }
    bool isSingle() const { return m_play.m_game_mode == GAME_MODE_SINGLE; }
    bool isBattle() const { return m_play.m_game_mode == GAME_MODE_BATTLE; }
    bool isTimeAttack() const { return m_play.m_game_mode == GAME_MODE_TIME_ATTACK; }
    void setCourse(clEffCourseType course) { m_play.m_course = course; }
    clEffCourseType getCourse() const { return m_play.m_course; }
    void setBikeType(clEffBikeType bike) { m_play.m_bike_type = bike; }
    clEffBikeType getBikeType() const { return m_play.m_bike_type; }
    void setBikeColor(int colour) { m_play.m_bike_color = colour; }
    int getBikeColor() const { return m_play.m_bike_color; }
    void setTransmission(emTransmission transmission) { m_play.m_transmission = transmission; }
    emTransmission getTransmission() const { return m_play.m_transmission; }
    void setBattleBikeType(clEffBikeType bike) { m_play.m_battle_bike_type = bike; }
    clEffBikeType getBattleBikeType() const { return m_play.m_battle_bike_type; }
    // Players 0..3 of a linked battle.
    void setBattlePlayerBike(int player, clEffBikeType bike, int colour);
    // Writes the player's bike and colour where the pointers are not null.
    void getBattlePlayerBike(int player, clEffBikeType* bike, int* colour) const;

    void setPlayCount(int count) { m_play.m_play_count = count; }
    int getPlayCount() const { return m_play.m_play_count; }
    // The win counts are kept within 0..99.
    void setBattleWin(int wins);
    int getBattleWin() const { return m_play.m_battle_win; }
    void setSingleWin(int wins);
    int getSingleWin() const { return m_play.m_single_win; }
    void setBattleMaxWin(int wins);
    int getBattleMaxWin() const { return m_play.m_battle_max_win; }
    void setSingleLoop(int loops) { m_play.m_single_loop = loops; }
    int getSingleLoop() const { return m_play.m_single_loop; }
    // Courses 0..4.
    void setClear(int course, bool clear);
    bool isClear(int course) const;
    int getClearNum() const;
    void setContinue(bool taken) { m_play.m_continue = taken; }
    bool isContinue() const { return m_play.m_continue; }

    void setStart(bool start) { m_race.m_start = start; }
    bool isStart() const { return m_race.m_start; }
    void setGoal(bool goal) { m_race.m_goal = goal; }
    bool isGoal() const { return m_race.m_goal; }
    void setTimeUp(bool timeUp) { m_race.m_time_up = timeUp; }
    bool isTimeUp() const { return m_race.m_time_up; }
    void setAttract(bool attract) { m_attract = attract; }
    bool isAttract() const { return m_attract; }

    void setUseRubber(bool use) { m_play.m_use_rubber = use; }
    bool isUseRubber() const { return m_play.m_use_rubber; }
    void setRubberSwitch(bool on) { m_play.m_rubber_switch = on; }
    bool isRubberSwitch() const { return m_play.m_rubber_switch; }
    void setIncursionSwitch(bool on) { m_incursion_switch = on; }
    bool isIncursionSwitch() const { return m_incursion_switch; }

    void setName(const clEntryName& name) { m_play.m_name = name; }
    clEntryName getName() const { return m_play.m_name; }
    void setTimeAttackName(const clEntryName& name) { m_play.m_time_attack_name = name; }
    clEntryName getTimeAttackName() const { return m_play.m_time_attack_name; }

    // Places reached in the rankings; -1 when none.
    void setTARanking(int rank) { m_race.m_ta_ranking = rank; }
    int getTARanking() const { return m_race.m_ta_ranking; }
    void setBTRanking(int rank) { m_race.m_bt_ranking = rank; }
    int getBTRanking() const { return m_race.m_bt_ranking; }
    void setTAMonthRanking(int rank) { m_race.m_ta_month_ranking = rank; }
    int getTAMonthRanking() const { return m_race.m_ta_month_ranking; }
    void setBTMonthRanking(int rank) { m_race.m_bt_month_ranking = rank; }
    int getBTMonthRanking() const { return m_race.m_bt_month_ranking; }

    void setLastSingleCourse(int course) { m_play.m_last_single_course = course; }
    int getLastSingleCourse() const { return m_play.m_last_single_course; }
    void setBattleMaxLap(int laps) { m_battle_max_lap = laps; }
    // The laps of a race: in battle the battle lap count, otherwise the lap table's
    // entry for the course and mode (3 in every entry, and for any outside the table).
    int getMaxLap() const { return getMaxLap(m_play.m_course, m_play.m_game_mode); }
    int getMaxLap(clEffCourseType course, emGameModeID mode) const;

    // The runner index of this cabinet's rider, which the rank and goal-time accessors
    // without a runner use.
    void setActivePlayer(int runner) { m_active_player = runner; }
    int getActivePlayer() const { return m_active_player; }
    void setBossNo(int boss) { m_play.m_boss_no = boss; }
    int getBossNo() const { return m_play.m_boss_no; }
    void setPlayerNum(int players) { m_play.m_player_num = players; }
    int getPlayerNum() const { return m_play.m_player_num; }
    void setEnemyNum(int rivals) { m_play.m_enemy_num = rivals; }
    int getEnemyNum() const { return m_play.m_enemy_num; }
    // The rival speed level, kept within 0..10.
    void setEnemySpdIndex(int level);
    int getEnemySpdIndex() const { return m_enemy_spd_index; }

    void setLap(int lap) { m_race.m_lap = lap; }
    int getLap() const { return m_race.m_lap; }
    // Runners 0..7; a negative rank is not stored.
    void setRank(int runner, int rank);
    void setRank(int rank) { setRank(m_active_player, rank); }
    int getRank(int runner) const;
    int getRank() const { return getRank(m_active_player); }
    // Burning-dash uses per boost level 0..2, each kept within 0..99; the sum stops at 99.
    void setUseBuningDash(int level, int count);
    int getUseBuningDash(int level) const;
    int getUseBuningDashAll() const;

    void setTotalTime(float seconds) { m_race.m_total_time = seconds; }
    float getTotalTime() const { return m_race.m_total_time; }
    void setRestTime(float seconds) { m_race.m_rest_time = seconds; }
    float getRestTime() const { return m_race.m_rest_time; }
    // Runners 0..7.
    void setGoalTime(int runner, float seconds);
    void setGoalTime(float seconds) { setGoalTime(m_active_player, seconds); }
    float getGoalTime(int runner) const;
    float getGoalTime() const { return getGoalTime(m_active_player); }
    // Laps 0..9; a lap not run reads NO_TIME.
    void setLapTime(int lap, float seconds);
    float getLapTime(int lap) const;
    // The fastest lap below NO_TIME; NO_TIME when there is none.
    float getBestLapTime() const;

    void setUseGhost(bool use) { m_play.m_use_ghost = use; }
    bool isUseGhost() const { return m_play.m_use_ghost; }
    void setIncursion(bool allowed) { m_play.m_incursion = allowed; }
    bool isIncursion() const { return m_play.m_incursion; }
    void setIncursionSingle(bool open) { m_play.m_incursion_single = open; }
    bool isIncursionSingle() const { return m_play.m_incursion_single; }
    void setLastGameMode(emGameModeID mode) { m_play.m_last_game_mode = mode; }
    emGameModeID getLastGameMode() const { return m_play.m_last_game_mode; }

    // The credits a play costs, and whether the credit display shows.
    void setCreditCost(int credits) { m_credit_cost = credits; }
    int getCreditCost() const { return m_credit_cost; }
    void setDispCredit(bool shown) { m_disp_credit = shown; }
    bool isDispCredit() const { return m_disp_credit; }
    void setGuestIncursion(bool joined) { m_guest_incursion = joined; }
    bool getGuestIncursion() const { return m_guest_incursion; }
    void setGuestType(clEffBikeType bike) { m_guest_type = bike; }
    clEffBikeType getGuestType() const { return m_guest_type; }
    // The player's bike, borrowed from the race sequence that owns it.
    void setPlayer(clPlayerBike* bike) { m_race.m_player = bike; }
    clPlayerBike* getPlayer() const { return m_race.m_player; }
    void setViewMode(int mode) { m_view_mode = mode; }
    int getViewMode() const { return m_view_mode; }
    // Stops both race clocks (developer scenes).
    void setDebugTimer(bool freeze) { m_debug_timer = freeze; }
    bool isDebugTimer() const { return m_debug_timer; }

private:
    // What a play holds, at the values both play resets give it.
    struct stPlay {
        emGameModeID m_game_mode = GAME_MODE_SINGLE;
        clEffCourseType m_course = 0;
        clEffBikeType m_bike_type = 0;
        int m_bike_color = 0;
        emTransmission m_transmission = TRANSMISSION_AUTOMATIC;
        clEffBikeType m_battle_bike_type = 0;
        std::array<clEffBikeType, BATTLE_PLAYER_NUM> m_battle_player_bike{};
        std::array<int, BATTLE_PLAYER_NUM> m_battle_player_color{3, 3, 3, 3};
        int m_play_count = 0;
        int m_battle_win = 0;
        int m_single_win = 0;
        int m_battle_max_win = 0;
        int m_single_loop = 0;
        std::array<bool, clEffCourseType::NUM> m_clear{};
        bool m_continue = false;
        bool m_use_rubber = true;
        bool m_rubber_switch = true;
        clEntryName m_name = clEntryName::blank();
        clEntryName m_time_attack_name = clEntryName::blank();
        int m_last_single_course = -1;
        int m_boss_no = 0;
        int m_player_num = 1;
        int m_enemy_num = 7;
        bool m_use_ghost = true;
        bool m_incursion = true;
        bool m_incursion_single = false;
        emGameModeID m_last_game_mode = GAME_MODE_BATTLE;
    };

    // What a race holds, at the values the race reset gives it (the rest time apart,
    // which starts from the configuration).
    struct stRace {
        bool m_start = false;
        bool m_goal = false;
        bool m_time_up = false;
        int m_ta_ranking = -1;
        int m_bt_ranking = -1;
        int m_ta_month_ranking = -1;
        int m_bt_month_ranking = -1;
        int m_lap = 0;
        std::array<int, RUNNER_NUM> m_rank{0, 1, 2, 3, 4, 5, 6, 7};
        std::array<int, DASH_LEVEL_NUM> m_use_burning_dash{};
        float m_total_time = 0.0f;
        float m_rest_time = 0.0f;
        std::array<float, RUNNER_NUM> m_goal_time{};
        std::array<float, LAP_NUM> m_lap_time{NO_TIME, NO_TIME, NO_TIME, NO_TIME, NO_TIME,
                                              NO_TIME, NO_TIME, NO_TIME, NO_TIME, NO_TIME};
        clPlayerBike* m_player = nullptr;
    };

    // The configured seconds of this course and mode, or `fallback` outside the table.
    float raceTimer_(bool added, float fallback) const;
    bool isRestTimeRunning_() const;

    stPlay m_play;
    stRace m_race;
    // The rest are set only by their setters, apart from the two the play resets name.
    bool m_attract = false;
    bool m_incursion_switch = false;
    int m_battle_max_lap = 3;
    int m_active_player = 0;
    int m_enemy_spd_index = 1;
    int m_credit_cost = 0;
    bool m_disp_credit = false;
    bool m_guest_incursion = false;
    clEffBikeType m_guest_type = 0;
    int m_view_mode = 0;
    bool m_debug_timer = false;
    teSingletonRegistration<clWorkSpace> m_registration{this};
};
