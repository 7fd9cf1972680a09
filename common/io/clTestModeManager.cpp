/*
 * Holds the operator's settings and keeps them in four small Lua scripts, one per screen, each
 * ending in a check sum. Loading runs a script, reads its values into locals, and takes them over
 * when their sum is within the file's limit and equals the stored one. Dumping writes the same
 * keys back, so each load and dump pair must agree on key names and on what is summed. The
 * constructor loads the four files and the destructor writes them.
 */
#include "common/io/clTestModeManager.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <string>

#include "common/file/clFileSaveSystem.h"
#include "common/lua/clLuaObject.h"

namespace {

// The largest sum each file may carry: the sums of the highest values the screens set
// (19 + 19 + 1, 2 + 4 + 10 + 2 + 1, 15 + 15). The clock file has no limit.
constexpr uint32_t COIN_SUM_MAX = 39;
constexpr uint32_t GAME_SUM_MAX = 19;
constexpr uint32_t SOUND_SUM_MAX = 30;

constexpr int SECONDS_PER_HOUR = 3600;
constexpr int SECONDS_PER_MINUTE = 60;

// Guards the tables indexed by screen id: file names, loaders and dumpers.
bool IsFile(clTestModeManager::enScreenID id) { return id >= 0 && id < clTestModeManager::SCREEN_NUM; }

std::string SaveName(const char* name) { return std::string(clTestModeManager::SAVE_FOLDER) + name; }

// The sum of stored values as an unsigned 32-bit number: it wraps where a signed sum of
// values read from a file could overflow, and a negative sum lies above every limit.
uint32_t Sum(std::initializer_list<int32_t> values)
{
    uint32_t sum = 0;
    for (int32_t value : values) {
        sum += static_cast<uint32_t>(value);
    }
    return sum;
}

// An on/off key: on when its number is not 0 (a missing key or a non-number is off).
bool ReadSwitch(clLuaObject& lua, const char* key)
{
    double value = 0;
    lua.getNumber(key, value);
    return value != 0;
}

// Comparing as unsigned lets a negative sum match: a stored -6 and a computed -6 convert to the
// same number.
bool SumHolds(clLuaObject& lua, uint32_t sum) { return sum == static_cast<uint32_t>(lua.get<int>("CHECK_SUM")); }

// These are Lua names, which the file's first lines define as 1 and 0, because ReadSwitch expects
// a number and would read Lua's own true as off.
const char* SwitchText(bool on) { return on ? "TRUE" : "FALSE"; }

}  // namespace

clTestModeManager* clTestModeManager::create() { return teSingletonStore<clTestModeManager>::create(); }

void clTestModeManager::destroy() { teSingletonStore<clTestModeManager>::destroy(); }

clTestModeManager::clTestModeManager()
{
    for (enScreenID id : {SCREEN_COIN, SCREEN_GAME, SCREEN_SOUND, SCREEN_CLOCK}) {
        dataLoad(id);
    }
}

clTestModeManager::~clTestModeManager() { dumpAllData(); }

// Puts the coin, game and sound settings back together. The clock offset is not among them, so it
// keeps its value when a load fails.
void clTestModeManager::initialize()
{
    m_game_cost = DEFAULT_GAME_COST;
    m_continue_cost = DEFAULT_CONTINUE_COST;
    m_free_play = DEFAULT_FREE_PLAY;
    m_pcb_id = DEFAULT_PCB_ID;
    m_is_battle = DEFAULT_IS_BATTLE;
    m_game_difficulty = DEFAULT_GAME_DIFFICULTY;
    m_lap = DEFAULT_LAP;
    m_select_time = DEFAULT_SELECT_TIME;
    m_game_volume = DEFAULT_VOLUME;
    m_attract_volume = DEFAULT_VOLUME;
}

void clTestModeManager::dataLoad(enScreenID id)
{
    // This overload falls back to the defaults on failure; the one taking a name just reports
    // false and leaves the settings as they were.
    if (IsFile(id) && !dataLoad(id, FILE_NAME[id])) {
        initialize();
    }
}

bool clTestModeManager::dataLoad(enScreenID id, const char* name)
{
    if (!IsFile(id)) {
        return false;
    }
    clFileSaveSystem file;
    if (!file.open(SaveName(name), std::ios::in, true)) {
        return false;
    }
    // A save file comes from outside the program: read without io and os.
    clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
    // Here true means failure, the opposite of open above.
    if (file.setupLua(&lua)) {
        return false;
    }
    using tLoader = bool (clTestModeManager::*)(clLuaObject&);
    // Indexed by screen id, so the entries must stay in the order of the ids, as must the dumpers
    // below.
    static const tLoader Loaders[SCREEN_NUM] = {&clTestModeManager::loadCoin_, &clTestModeManager::loadGame_,
                                                &clTestModeManager::loadSound_, &clTestModeManager::loadClock_};
    // Taken out of the table first: GCC's bounds check of the call made straight through
    // the table reads the index before it is set.
    const tLoader load = Loaders[id];
    if (!(this->*load)(lua)) {
        return false;
    }
    // Set after the loader has accepted the file, for isNormalLoad to report; a later failed load
    // does not clear it.
    m_load_flags |= static_cast<uint8_t>(1u << id);
    return true;
}

bool clTestModeManager::loadCoin_(clLuaObject& lua)
{
    const int32_t gameCost = lua.get<int>("GAME_COST");
    const int32_t continueCost = lua.get<int>("CONTINUE_COST");
    const bool freePlay = ReadSwitch(lua, "FREE_PLAY");
    // A game cost of 3, a continue cost of 2 and free play on need a CHECK_SUM of 6. Nothing is
    // assigned before this test, so a refused file cannot leave half its values behind.
    const uint32_t sum = Sum({gameCost, continueCost, freePlay ? 1 : 0});
    if (sum > COIN_SUM_MAX || !SumHolds(lua, sum)) {
        return false;
    }
    // The sum limit does not bound each value: costs of 30 and 5 add up to 35, which is within 39,
    // so each value is still clamped.
    m_game_cost = std::clamp(gameCost, GAME_COST_MIN, GAME_COST_MAX);
    // The upper bound is the game cost assigned just above, so the order matters: continuing
    // cannot cost more than starting. That cost is already at least GAME_COST_MIN, which clamp
    // needs for a valid range.
    m_continue_cost = std::clamp(continueCost, GAME_COST_MIN, m_game_cost);
    m_free_play = freePlay;
    return true;
}

bool clTestModeManager::loadGame_(clLuaObject& lua)
{
    const int32_t pcbId = lua.get<int>("PCB_ID");
    const bool isBattle = ReadSwitch(lua, "IS_BATTLE");
    const int32_t difficulty = lua.get<int>("GAME_DIFFICULTY");
    const int32_t lap = lua.get<int>("LAP");
    const int32_t selectTime = lua.get<int>("SELECT_TIME");
    // The switch counts as 1 when on, whatever non-zero number the file held, and dumpGame_ sums
    // it the same way.
    const uint32_t sum = Sum({difficulty, pcbId, lap, selectTime, isBattle ? 1 : 0});
    if (sum > GAME_SUM_MAX || !SumHolds(lua, sum)) {
        return false;
    }
    m_pcb_id = std::clamp(pcbId, PCB_ID_MIN, PCB_ID_MAX);
    m_is_battle = isBattle;
    m_game_difficulty = std::clamp(difficulty, 0, GAME_DIFFICULTY_MAX);
    m_lap = std::clamp(lap, LAP_MIN, LAP_MAX);
    m_select_time = std::clamp(selectTime, 0, SELECT_TIME_MAX);
    return true;
}

bool clTestModeManager::loadSound_(clLuaObject& lua)
{
    const int32_t gameVolume = lua.get<int>("GAME_VOLUME");
    const int32_t attractVolume = lua.get<int>("ATTRACT_VOLUME");
    const uint32_t sum = Sum({attractVolume, gameVolume});
    if (sum > SOUND_SUM_MAX || !SumHolds(lua, sum)) {
        return false;
    }
    // Opposite signs can cancel in the sum: volumes of 20 and -5 give 15 and pass the limit, and
    // the clamps then bring each into range.
    m_game_volume = std::clamp(gameVolume, 0, VOLUME_MAX);
    m_attract_volume = std::clamp(attractVolume, 0, VOLUME_MAX);
    return true;
}

bool clTestModeManager::loadClock_(clLuaObject& lua)
{
    const int32_t hour = lua.get<int>("HOUR");
    const int32_t minute = lua.get<int>("MINUTE");
    const int32_t second = lua.get<int>("SECOND");
    // No limit is tested here because a clock offset may be negative, and so may its sum.
    if (!SumHolds(lua, Sum({minute, hour, second}))) {
        return false;
    }
    // An offset whose hours a save could not write back in 32 bits would come back
    // wrapped: such a file reads as a bad one.
    const int64_t offset = int64_t{hour} * SECONDS_PER_HOUR + int64_t{minute} * SECONDS_PER_MINUTE + second;
    const int64_t hours = offset / SECONDS_PER_HOUR;
    // Minutes and seconds can carry into the hours: HOUR 2147483647 with MINUTE 60 makes
    // 2147483648 hours, one too many for 32 bits, and is refused.
    if (hours < std::numeric_limits<int32_t>::min() || hours > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    m_clock_offset = offset;
    return true;
}

bool clTestModeManager::dataDump(enScreenID id) { return IsFile(id) && dataDump(id, FILE_NAME[id]); }

bool clTestModeManager::dataDump(enScreenID id, const char* name)
{
    if (!IsFile(id)) {
        return false;
    }
    clFileSaveSystem file(SaveName(name), "w", true);
    if (!file.isOpen()) {
        return false;
    }
    using tDumper = void (clTestModeManager::*)(clFileSaveSystem&) const;
    static const tDumper Dumpers[SCREEN_NUM] = {&clTestModeManager::dumpCoin_, &clTestModeManager::dumpGame_,
                                                &clTestModeManager::dumpSound_, &clTestModeManager::dumpClock_};
    const tDumper dump = Dumpers[id];
    (this->*dump)(file);
    // The result of close decides whether the save counts, as the print calls are not checked one
    // by one.
    if (!file.close()) {
        return false;
    }
    // A file written successfully counts as normal from then on, even if loading it had failed
    // before.
    m_load_flags |= static_cast<uint8_t>(1u << id);
    return true;
}

bool clTestModeManager::dumpAllData()
{
    bool written = true;
    for (enScreenID id : {SCREEN_COIN, SCREEN_GAME, SCREEN_SOUND, SCREEN_CLOCK}) {
        // dataDump stands first so that it runs even after an earlier file failed; the other way
        // round, the first failure would skip the remaining files.
        written = dataDump(id) && written;
    }
    return written;
}

bool clTestModeManager::isNormalLoad(enScreenID id) const { return IsFile(id) && (m_load_flags & (1u << id)) != 0; }

void clTestModeManager::dumpCoin_(clFileSaveSystem& file) const
{
    // These definitions must come before the switch line, which refers to them by name when the
    // file runs.
    file.print("--define\nTRUE = 1\nFALSE = 0\n");
    file.print("GAME_COST = %d\n", m_game_cost);
    file.print("CONTINUE_COST = %d\n", m_continue_cost);
    file.print("FREE_PLAY = %s\n", SwitchText(m_free_play));
    file.print("CHECK_SUM = %d\n", static_cast<int32_t>(Sum({m_game_cost, m_continue_cost, m_free_play ? 1 : 0})));
}

void clTestModeManager::dumpGame_(clFileSaveSystem& file) const
{
    file.print("--define\nTRUE = 1\nFALSE = 0\n");
    file.print("PCB_ID = %d\n", m_pcb_id);
    file.print("IS_BATTLE = %s\n", SwitchText(m_is_battle));
    file.print("GAME_DIFFICULTY = %d\n", m_game_difficulty);
    file.print("LAP = %d\n", m_lap);
    file.print("SELECT_TIME = %d\n", m_select_time);
    // loadGame_ adds up the same five values; one left out on either side would make every saved
    // file fail its check.
    const uint32_t sum = Sum({m_game_difficulty, m_pcb_id, m_lap, m_select_time, m_is_battle ? 1 : 0});
    file.print("CHECK_SUM = %d\n", static_cast<int32_t>(sum));
}

void clTestModeManager::dumpSound_(clFileSaveSystem& file) const
{
    // There are no switches in this file, so it needs no TRUE and FALSE definitions.
    file.print("GAME_VOLUME = %d\n", m_game_volume);
    file.print("ATTRACT_VOLUME = %d\n", m_attract_volume);
    file.print("CHECK_SUM = %d\n", static_cast<int32_t>(Sum({m_attract_volume, m_game_volume})));
}

// The offset split toward zero into hours, minutes and seconds, each kept to 32 bits: a
// negative offset gives three values that are zero or negative.
void clTestModeManager::dumpClock_(clFileSaveSystem& file) const
{
    const int64_t hours = m_clock_offset / SECONDS_PER_HOUR;
    // For an offset of -3723 the hours are -1 and the rest is -123, which gives minute -2, second
    // -3 and a check sum of -6. loadClock_ adds them back to -3723.
    const int64_t rest = m_clock_offset - hours * SECONDS_PER_HOUR;
    const auto hour = static_cast<int32_t>(hours);
    const auto minute = static_cast<int32_t>(rest / SECONDS_PER_MINUTE);
    const auto second = static_cast<int32_t>(rest % SECONDS_PER_MINUTE);
    file.print("HOUR = %d\n", hour);
    file.print("MINUTE = %d\n", minute);
    file.print("SECOND = %d\n", second);
    file.print("CHECK_SUM = %d\n", static_cast<int32_t>(Sum({minute, hour, second})));
}
