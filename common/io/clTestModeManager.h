#pragma once

#include <cstdint>

#include "common/system/teSingleton.h"

class clFileSaveSystem;
class clLuaObject;

// The operator's settings: coin costs and free play, cabinet number, linked operation,
// rival difficulty, versus laps, screen time-limit set, the two volume levels and the
// clock offset. One store for the whole process: start-up, the frame loop and the game
// read the fields in place, the test-mode screens change them and save the file that
// holds them at once.
//
// The settings live in four mirrored save files, "testmode/" + FILE_NAME[id], each a
// short Lua text of "KEY = value" lines ending in a "CHECK_SUM = " line. A file that is
// missing, does not run or fails its sum puts the coin, game and sound settings back to
// their factory values; a stored value outside the range the screens keep is brought
// back into it, so no reader ever sees a cabinet number, lap count or volume that the
// test mode could not have set. Nothing is written while loading: the factory values
// reach the files at the next save of each.
class clTestModeManager {
public:
    // The settings file, also the index of FILE_NAME.
    enum enScreenID {
        SCREEN_COIN = 0,
        SCREEN_GAME = 1,
        SCREEN_SOUND = 2,
        SCREEN_CLOCK = 3,
        SCREEN_NUM = 4,
    };
    static constexpr const char* FILE_NAME[SCREEN_NUM] = {
        "testmode_coin.lua",
        "testmode_game.lua",
        "testmode_sound.lua",
        "testmode_clock.lua",
    };
    static constexpr const char* SAVE_FOLDER = "testmode/";
    // The factory copies, which the boot puts in place of a broken settings file.
    static constexpr const char* FACTORY_FOLDER = "data/save/testmode/";

    // The factory values and the ranges the screens keep.
    static constexpr int DEFAULT_GAME_COST = 2;
    static constexpr int DEFAULT_CONTINUE_COST = 2;
    static constexpr bool DEFAULT_FREE_PLAY = false;
    static constexpr int DEFAULT_PCB_ID = 1;
    static constexpr bool DEFAULT_IS_BATTLE = true;
    static constexpr int DEFAULT_GAME_DIFFICULTY = 1;
    static constexpr int DEFAULT_LAP = 3;
    static constexpr int DEFAULT_SELECT_TIME = 1;
    static constexpr int DEFAULT_VOLUME = 8;
    static constexpr int GAME_COST_MIN = 1;
    static constexpr int GAME_COST_MAX = 19;
    static constexpr int PCB_ID_MIN = 1;
    static constexpr int PCB_ID_MAX = 4;
    static constexpr int GAME_DIFFICULTY_MAX = 2;
    static constexpr int LAP_MIN = 3;
    static constexpr int LAP_MAX = 10;
    static constexpr int SELECT_TIME_MAX = 2;
    static constexpr int VOLUME_MAX = 15;

    static clTestModeManager* getInstance() { return teSingleton<clTestModeManager>::getInstance(); }
    // Makes the store (which loads the four files) unless one exists; gives the one there is.
    static clTestModeManager* create();
    // Deletes the store made by create(), which writes the four files.
    static void destroy();

    clTestModeManager();
    // Writes all four files.
    ~clTestModeManager();
    clTestModeManager(const clTestModeManager&) = delete;
    clTestModeManager& operator=(const clTestModeManager&) = delete;

    // Puts the coin, game and sound settings to their factory values; the clock offset,
    // the load flags and the deleted-credit counts stay.
    void initialize();
    // Loads file `id`; a failed load calls initialize(). Other ids do nothing.
    void dataLoad(enScreenID id);
    // Loads "testmode/" + `name` into the settings of file `id`; true when it opened, ran
    // and its sum held (the values are then taken, each brought into its range) and, for
    // the clock, its offset's hours fit the 32 bits a save writes them back in.
    bool dataLoad(enScreenID id, const char* name);
    // Writes file `id`; other ids do nothing. True when the file was written whole.
    bool dataDump(enScreenID id);
    // Writes the settings of file `id` to "testmode/" + `name`; true when written whole.
    bool dataDump(enScreenID id, const char* name);
    // Writes the coin, game, sound and clock files, in that order; true when all four
    // were written whole.
    bool dumpAllData();
    // Whether file `id` was last read or written whole.
    bool isNormalLoad(enScreenID id) const;

    // The settings, read and written in place.
    int32_t m_game_cost = DEFAULT_GAME_COST;          // coins per credit to start
    int32_t m_continue_cost = DEFAULT_CONTINUE_COST;  // coins per credit to continue
    bool m_free_play = DEFAULT_FREE_PLAY;
    int32_t m_pcb_id = DEFAULT_PCB_ID;                    // cabinet number; the link seat is one less
    bool m_is_battle = DEFAULT_IS_BATTLE;                 // linked operation rather than stand-alone
    int32_t m_game_difficulty = DEFAULT_GAME_DIFFICULTY;  // 0 easy, 1 normal, 2 hard
    int32_t m_lap = DEFAULT_LAP;                          // laps of a linked race
    int32_t m_select_time = DEFAULT_SELECT_TIME;          // 0 short, 1 medium, 2 long limits
    int32_t m_game_volume = DEFAULT_VOLUME;
    int32_t m_attract_volume = DEFAULT_VOLUME;
    int64_t m_clock_offset = 0;  // seconds added to the system time for the game's date
    uint8_t m_load_flags = 0;    // bit 1 << id: file id was read or written whole
    // The credits there were when the test mode was last entered; not saved.
    int32_t m_deleted_coin = 0;
    int32_t m_deleted_service = 0;

private:
    // Each reads its file's keys from the state that ran it and, when the sum holds,
    // takes the values brought into their ranges; false when the sum fails.
    bool loadCoin_(clLuaObject& lua);
    bool loadGame_(clLuaObject& lua);
    bool loadSound_(clLuaObject& lua);
    bool loadClock_(clLuaObject& lua);
    // Each prints its file's lines, the sum line last.
    void dumpCoin_(clFileSaveSystem& file) const;
    void dumpGame_(clFileSaveSystem& file) const;
    void dumpSound_(clFileSaveSystem& file) const;
    void dumpClock_(clFileSaveSystem& file) const;

    teSingletonRegistration<clTestModeManager> m_registration{this};
};
