#pragma once

#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "common/system/teSingleton.h"

// The operator's statistics: power-on and play time, credits, coins and service
// credits, and how play divides among modes, linked players, transmissions, continues,
// finishing positions, bikes and courses. Kept in the mirrored save file
// "testmode/book_keeping.lua" as Lua text ending in a 4-bit check sum; a damaged file
// resets the counters to the factory copy.
class clBookKeeping {
public:
    static constexpr const char* FILE_NAME = "testmode/book_keeping.lua";
    static constexpr const char* FACTORY_FILE_NAME = "data/save/testmode/book_keeping.lua";

    static constexpr int MODE_NUM = 3;     // 0 single race, 1 battle, 2 time attack
    static constexpr int MODE_ALL = 3;     // a query over the three modes
    static constexpr int BIKE_NUM = 5;
    static constexpr int COURSE_NUM = 5;
    static constexpr int ALL_OF_FIVE = 5;  // a query over the five bikes or courses
    static constexpr int CONTINUE_CHAIN_NUM = 10;
    static constexpr int RANK_NUM = 9;     // eight places and time-up
    static constexpr int COUNTER_NUM = 81;  // the counters stored in the file

    // The stored counters, in file order.
    enum emCounter {
        POWER_ON_TIME = 0,
        PLAY_TIME = 1,
        PLAY_COUNT = 2,
        COINT_COUNT = 3,
        SERVICE_COUNT = 4,
        MODE_COUNT = 5,
        BATTLE_COUNT = 8,
        FORCE_SINGLE_COUNT = 11,
        VS_OK_COUNT = 12,
        VS_NG_COUNT = 13,
        AT_COUNT = 14,
        MT_COUNT = 17,
        CONTINUE_COUNT = 20,
        CONTINUE_SELECT_COUNT = 23,
        VS_CONTINUE_COUNT = 26,
        GAME_OVER_COUNT = 36,
        SINGLE_RANK_COUNT = 37,
        BIKE_SELECT_COUNT = 46,
        BIKE_TOTAL_SELECT_COUNT = 61,
        COURSE_SELECT_COUNT = 66,
    };

    // The file keys in file order.
    static const std::vector<std::string>& keys();
    // The low 4 bits of the 32-bit sum of the values.
    static int checkSum(const std::array<int, COUNTER_NUM>& values);

    static clBookKeeping* getInstance() { return teSingleton<clBookKeeping>::getInstance(); }
    // The clock of the power-on and play times (seconds); std::time unless a test sets one.
    static void setClock(time_t (*now)());

    clBookKeeping();
    ~clBookKeeping();
    clBookKeeping(const clBookKeeping&) = delete;
    clBookKeeping& operator=(const clBookKeeping&) = delete;

    // Loads the counters (after putting the factory copy in place when `factory` or
    // when the file does not open); false when the text does not run or its check sum
    // does not match.
    bool loadData(const char* name, bool factory);
    // The factory copy replaces the stored file and is loaded; the coin backups go.
    // True when the copy was written and read back whole.
    bool initialize();
    // True when the file was written whole.
    bool dump();
    bool dumpData(const char* name);

    void playBegin();
    void playEnd();
    int getPlaySecond() const;
    int getPowerOnSecond() const;

    // Events of the game flow and the screens. The game mode, course, bike, rank and
    // time-up they count by come from the race state (clRaceService); a mode outside
    // 0..2, a course or bike outside 0..4, or no race state at all counts nothing.
    void incPlayCnt();
    void addCoinCount(int coins);
    void addServiceCount(int services);
    // `battleMembers`: the cabinets of a linked battle (2..4 count by number).
    void incPlayModeCnt(int battleMembers);
    void incVSCnt(bool joined);
    void incTransMissionCnt(bool automatic);
    // `taken`: the player continued; a refusal ends the credit's chain of continues.
    void incContinueCnt(bool taken);
    void incBikeTotalSelectCnt();
    void incBikeSelectCnt();
    void incCourseSelectCnt();
    // The finishing position of a single race (0..7), or time-up.
    void incSingleRankCnt();

    // Queries of the test mode's bookkeeping pages.
    // Counter `counter` + `index` in file order; -1 outside the stored counters.
    int getCounter(emCounter counter, int index = 0) const
    {
        const int at = counter + index;
        return at >= 0 && at < COUNTER_NUM ? m_counter[at] : -1;
    }
    int getPlayModeCnt(int mode) const;
    int getPlayBattleCnt(int players) const;
    int getATCnt(int mode) const;
    int getMTCnt(int mode) const;
    int getContinueCnt(int mode) const;
    int getContinueSelectCnt(int mode, int n) const;
    int getSingleRankCnt(int n) const;
    int getBikeSelectCnt(int mode, int bike) const;
    int getBikeTotalSelectCnt(int bike) const;
    int getCourseSelectCnt(int mode, int course) const;

private:
    // The counters as written now: the power-on time runs on from the load.
    std::array<int, COUNTER_NUM> written_() const;
    int byMode_(emCounter counter, int mode) const;
    void increment_(emCounter counter, int index = 0) { m_counter[counter + index] += 1; }

    time_t m_load_time = 0;
    time_t m_play_start = -1;
    int m_continue_chain = 0;
    std::array<int, COUNTER_NUM> m_counter{};
    teSingletonRegistration<clBookKeeping> m_registration{this};
};
