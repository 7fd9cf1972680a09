/*
 * Counts machine usage in one flat array of integers and saves it as Lua assignments, one per
 * counter, followed by a check sum. Event methods read the race state at the moment of the call,
 * turn it into an offset within a block of counters and add one; the query methods use the same
 * offsets. Construction loads the file and falls back to the factory copy, and destruction writes
 * it. The key list, the enum's start indices and the array must agree in order and size, because
 * saving and loading pair them by position.
 */
#include "common/io/clBookKeeping.h"

#include <algorithm>
#include <cstdint>

#include "common/file/clFileSaveSystem.h"
#include "common/lua/clLuaObject.h"
#include "common/system/clRaceService.h"

namespace {

time_t SystemTime() { return std::time(nullptr); }
// Shared by all time readings here, so a replaced clock should be set before the object is built:
// the load time is taken from whichever clock is in force then.
time_t (*l_now)() = &SystemTime;

constexpr int CONTINUE_SELECT_LIMIT = 999999;
const char* const CoinBackupFiles[] = {"testmode/tmp/coin_tmp_0.lua", "testmode/tmp/coin_tmp_1.lua"};

void AddKeys(std::vector<std::string>& keys, const std::string& stem, int count)
{
    for (int i = 0; i < count; ++i) {
        keys.push_back(stem + std::to_string(i));
    }
}

// Writes the outer index first: mode 1 and bike 3 give "BIKE_SELECT_COUNT_1_3".
void AddKeys(std::vector<std::string>& keys, const std::string& stem, int outer, int inner)
{
    for (int i = 0; i < outer; ++i) {
        AddKeys(keys, stem + std::to_string(i) + "_", inner);
    }
}

// The order must follow emCounter and the total must be COUNTER_NUM: the blocks before
// GAME_OVER_COUNT add up to 36, its index. The strings are also the names in saved files, so
// changing a spelling cuts off the counts stored under it.
std::vector<std::string> MakeKeys()
{
    std::vector<std::string> keys = {"POWER_ON_TIME", "PLAY_TIME", "PLAY_COUNT", "COINT_COUNT", "SERVICE_COUNT"};
    AddKeys(keys, "MODE_COUNT_", clBookKeeping::MODE_NUM);
    AddKeys(keys, "BATTLE_COUNT_", 3);
    keys.insert(keys.end(), {"FORCE_SINGLE_COUNT", "VS_OK_COUNT", "VS_NG_COUNT"});
    AddKeys(keys, "AT_COUNT_", clBookKeeping::MODE_NUM);
    AddKeys(keys, "MT_COUNT_", clBookKeeping::MODE_NUM);
    AddKeys(keys, "CONTINUE_COUNT_", clBookKeeping::MODE_NUM);
    AddKeys(keys, "CONTINUE_SELECT_COUNT_", clBookKeeping::MODE_NUM);
    AddKeys(keys, "VS_CONTINUE_COUNT_", clBookKeeping::CONTINUE_CHAIN_NUM);
    keys.push_back("GAME_OVER_COUNT");
    AddKeys(keys, "SINGLE_RANK_COUNT_", clBookKeeping::RANK_NUM);
    AddKeys(keys, "BIKE_SELECT_COUNT_", clBookKeeping::MODE_NUM, clBookKeeping::BIKE_NUM);
    AddKeys(keys, "BIKE_TOTAL_SELECT_COUNT_", clBookKeeping::BIKE_NUM);
    AddKeys(keys, "COURSE_SELECT_COUNT_", clBookKeeping::MODE_NUM, clBookKeeping::COURSE_NUM);
    return keys;
}

// MODE_ALL is 3 and fails this test, so the queries handle it separately; ALL_OF_FIVE fails the
// next one in the same way.
bool IsMode(int mode) { return mode >= 0 && mode < clBookKeeping::MODE_NUM; }
bool IsOfFive(int n) { return n >= 0 && n < 5; }

// The play an event counts by, as the race state holds it. Without a race state every
// field is out of range, so nothing is counted that no play could be told from.
struct stPlay {
    int mode = -1;
    int course = -1;
    int bike = -1;
    int rank = -1;
    bool timeUp = false;
};

stPlay CurrentPlay()
{
    stPlay play;
    if (const clRaceService* race = clRaceService::getInstance()) {
        // The values fill the fields by position, so this list and the order of stPlay must change
        // together.
        play = {race->getGameMode(), race->getCourse(), race->getBikeType(), race->getRank(), race->isTimeUp()};
    }
    return play;
}

}  // namespace

const std::vector<std::string>& clBookKeeping::keys()
{
    static const std::vector<std::string> l_keys = MakeKeys();
    return l_keys;
}

int clBookKeeping::checkSum(const std::array<int, COUNTER_NUM>& values)
{
    // Unsigned arithmetic wraps where a signed sum could overflow. Values 10 and 9 sum to 19,
    // whose low four bits are 3.
    uint32_t sum = 0;
    for (int value : values) {
        sum += static_cast<uint32_t>(value);
    }
    return static_cast<int>(sum & 0xF);
}

void clBookKeeping::setClock(time_t (*now)()) { l_now = now != nullptr ? now : &SystemTime; }

clBookKeeping::clBookKeeping()
{
    m_load_time = l_now();
    if (!loadData(FILE_NAME, false)) {
        initialize();
    }
}

clBookKeeping::~clBookKeeping()
{
    dump();
}

bool clBookKeeping::loadData(const char* name, bool factory)
{
    clFileSaveSystem file;
    // With `factory` set, the existing file is not even opened before the copy replaces it.
    if (factory || !file.open(name, "r")) {
        clFileSaveSystem::copyFromData(FACTORY_FILE_NAME, name);
        file.open(name, "r");
    }
    // A save file comes from outside the program: read without io and os.
    clLuaObject lua(clLuaObject::LIBSET_SAVE_DATA);
    file.setupLua(&lua);
    // A text that fails to run leaves the counters and the load time as they were. A wrong check
    // sum is found only after the counters have been overwritten, so the caller has to act on
    // false.
    if (lua.isError()) {
        return false;
    }
    // Moves together with the stored power-on time, since getPowerOnSecond adds the time since
    // this moment to it; an older start would count a stretch twice.
    m_load_time = l_now();
    const std::vector<std::string>& names = keys();
    for (int i = 0; i < COUNTER_NUM; ++i) {
        m_counter[i] = lua.get<int>(names[i].c_str());
    }
    return lua.get<int>("CHK_SUM") == checkSum(m_counter);
}

bool clBookKeeping::initialize()
{
    m_load_time = l_now();
    // Both results are kept and joined at the end, so a failed copy does not stop the load or the
    // removal of the backups.
    const bool copied = clFileSaveSystem::copyFromData(FACTORY_FILE_NAME, FILE_NAME);
    const bool loaded = loadData(FILE_NAME, false);
    for (const char* backup : CoinBackupFiles) {
        clFileSaveSystem::remove(backup);
    }
    return copied && loaded;
}

bool clBookKeeping::dump() { return dumpData(FILE_NAME); }

bool clBookKeeping::dumpData(const char* name)
{
    clFileSaveSystem file(name, "w", true);
    if (!file.isOpen()) {
        return false;
    }
    // One snapshot serves both the lines and the check sum. Reading the clock again for the sum
    // could give another second and a file that fails its own check.
    const std::array<int, COUNTER_NUM> values = written_();
    const std::vector<std::string>& names = keys();
    for (int i = 0; i < COUNTER_NUM; ++i) {
        file.print("%s = %d\n", names[i].c_str(), values[i]);
    }
    file.print("CHK_SUM = %d\n", checkSum(values));
    return file.close();
}

// Works on a copy, so repeated saves do not add the same time again. With 100 stored and a load at
// 1000, a save at 1060 writes 160 and one at 1090 writes 190.
std::array<int, clBookKeeping::COUNTER_NUM> clBookKeeping::written_() const
{
    std::array<int, COUNTER_NUM> values = m_counter;
    values[POWER_ON_TIME] = getPowerOnSecond();
    return values;
}

// A second call before playEnd restarts the measurement and drops the time since the first.
void clBookKeeping::playBegin() { m_play_start = l_now(); }

void clBookKeeping::playEnd()
{
    // Without a running play nothing changes, not even the chain of continues. The -1 set below
    // makes a repeated call harmless to the total.
    if (m_play_start < 0) {
        return;
    }
    m_continue_chain = 0;
    m_counter[PLAY_TIME] += static_cast<int>(l_now() - m_play_start);
    m_play_start = -1;
}

// Leaves out a play still running, because its time is added in playEnd.
int clBookKeeping::getPlaySecond() const { return m_counter[PLAY_TIME]; }

int clBookKeeping::getPowerOnSecond() const
{
    return static_cast<int>(l_now() + m_counter[POWER_ON_TIME] - m_load_time);
}

void clBookKeeping::incPlayCnt() { increment_(PLAY_COUNT); }
void clBookKeeping::addCoinCount(int coins) { m_counter[COINT_COUNT] += coins; }
void clBookKeeping::addServiceCount(int services) { m_counter[SERVICE_COUNT] += services; }

void clBookKeeping::incPlayModeCnt(int battleMembers)
{
    const int mode = CurrentPlay().mode;
    if (!IsMode(mode)) {
        return;
    }
    // Three cabinets give offset 1, counter 9. Other numbers skip this block but still count
    // towards the mode.
    if (mode == 1 && battleMembers >= 2 && battleMembers <= 4) {
        increment_(BATTLE_COUNT, battleMembers - 2);
    }
    increment_(MODE_COUNT, mode);
}

void clBookKeeping::incVSCnt(bool joined) { increment_(joined ? VS_OK_COUNT : VS_NG_COUNT); }

void clBookKeeping::incTransMissionCnt(bool automatic)
{
    const int mode = CurrentPlay().mode;
    if (IsMode(mode)) {
        increment_(automatic ? AT_COUNT : MT_COUNT, mode);
    }
}

// CONTINUE_COUNT grows for accepted and refused offers alike. Accepted ones lengthen the chain; a
// refusal files the chain's length and counts a game over. The chain goes back to zero in playEnd,
// not here.
void clBookKeeping::incContinueCnt(bool taken)
{
    const int mode = CurrentPlay().mode;
    if (!IsMode(mode)) {
        return;
    }
    increment_(CONTINUE_COUNT, mode);
    if (taken) {
        increment_(CONTINUE_SELECT_COUNT, mode);
        m_continue_chain += 1;
        return;
    }
    if (m_continue_chain >= 0) {
        // Two continues and then a refusal add to counter 28. The last slot collects chains of
        // nine or more.
        increment_(VS_CONTINUE_COUNT, std::min(m_continue_chain, CONTINUE_CHAIN_NUM - 1));
    }
    increment_(GAME_OVER_COUNT);
}

// Needs no valid mode and is separate from incBikeSelectCnt, so neither count follows from the
// other.
void clBookKeeping::incBikeTotalSelectCnt()
{
    const int bike = CurrentPlay().bike;
    if (IsOfFive(bike)) {
        increment_(BIKE_TOTAL_SELECT_COUNT, bike);
    }
}

void clBookKeeping::incBikeSelectCnt()
{
    const stPlay play = CurrentPlay();
    if (IsMode(play.mode) && IsOfFive(play.bike)) {
        increment_(BIKE_SELECT_COUNT, play.mode * BIKE_NUM + play.bike);
    }
}

void clBookKeeping::incCourseSelectCnt()
{
    const stPlay play = CurrentPlay();
    if (IsMode(play.mode) && IsOfFive(play.course)) {
        // Each mode owns five neighbouring counters: mode 2 and course 4 give offset 14, counter
        // 80, the last one stored.
        increment_(COURSE_SELECT_COUNT, play.mode * COURSE_NUM + play.course);
    }
}

void clBookKeeping::incSingleRankCnt()
{
    const stPlay play = CurrentPlay();
    // Time-up wins over whatever rank the race state holds and goes to the ninth slot. The mode is
    // not checked, so the caller decides when a result counts.
    if (play.timeUp) {
        increment_(SINGLE_RANK_COUNT, RANK_NUM - 1);
    } else if (play.rank >= 0 && play.rank < RANK_NUM - 1) {
        increment_(SINGLE_RANK_COUNT, play.rank);
    }
}

int clBookKeeping::getPlayModeCnt(int mode) const { return IsMode(mode) ? m_counter[MODE_COUNT + mode] : -1; }

int clBookKeeping::getPlayBattleCnt(int players) const
{
    return players >= 2 && players <= 4 ? m_counter[BATTLE_COUNT + players - 2] : -1;
}

// Counter `counter` of mode `mode`, or the sum of the three for MODE_ALL.
int clBookKeeping::byMode_(emCounter counter, int mode) const
{
    if (IsMode(mode)) {
        return m_counter[counter + mode];
    }
    // Adds three neighbours, so `counter` must be the start of a block with one counter per mode.
    if (mode == MODE_ALL) {
        return m_counter[counter] + m_counter[counter + 1] + m_counter[counter + 2];
    }
    return -1;
}

int clBookKeeping::getATCnt(int mode) const { return byMode_(AT_COUNT, mode); }
int clBookKeeping::getMTCnt(int mode) const { return byMode_(MT_COUNT, mode); }
int clBookKeeping::getContinueCnt(int mode) const { return byMode_(CONTINUE_COUNT, mode); }

int clBookKeeping::getContinueSelectCnt(int mode, int n) const
{
    // For n from 1 to 10 the mode is ignored and n is one more than the continues taken: n = 3
    // reads chains of two. Other values of n fall through to the counts per mode, where just the
    // sum over all modes is capped.
    if (n >= 1 && n <= CONTINUE_CHAIN_NUM) {
        return m_counter[VS_CONTINUE_COUNT + n - 1];
    }
    if (mode == MODE_ALL && n <= 0) {
        return std::min(byMode_(CONTINUE_SELECT_COUNT, MODE_ALL), CONTINUE_SELECT_LIMIT);
    }
    return IsMode(mode) ? m_counter[CONTINUE_SELECT_COUNT + mode] : -1;
}

// Positions start at 1 here, while the race state counts from 0; 9 asks for time-up, and 0 or less
// for the sum of all nine.
int clBookKeeping::getSingleRankCnt(int n) const
{
    if (n >= 1 && n <= RANK_NUM) {
        return m_counter[SINGLE_RANK_COUNT + n - 1];
    }
    if (n <= 0) {
        int sum = 0;
        for (int i = 0; i < RANK_NUM; ++i) {
            sum += m_counter[SINGLE_RANK_COUNT + i];
        }
        return sum;
    }
    return -1;
}

int clBookKeeping::getBikeSelectCnt(int mode, int bike) const
{
    if (IsMode(mode) && IsOfFive(bike)) {
        return m_counter[BIKE_SELECT_COUNT + mode * BIKE_NUM + bike];
    }
    if (IsMode(mode) && bike == ALL_OF_FIVE) {
        int sum = 0;
        for (int b = 0; b < BIKE_NUM; ++b) {
            sum += m_counter[BIKE_SELECT_COUNT + mode * BIKE_NUM + b];
        }
        return sum;
    }
    // Reads the separately kept total instead of adding up the modes. MODE_ALL together with
    // ALL_OF_FIVE gives -1; getBikeTotalSelectCnt answers that question.
    if (mode == MODE_ALL && IsOfFive(bike)) {
        return m_counter[BIKE_TOTAL_SELECT_COUNT + bike];
    }
    return -1;
}

int clBookKeeping::getBikeTotalSelectCnt(int bike) const
{
    if (IsOfFive(bike)) {
        return m_counter[BIKE_TOTAL_SELECT_COUNT + bike];
    }
    if (bike == ALL_OF_FIVE) {
        int sum = 0;
        for (int b = 0; b < BIKE_NUM; ++b) {
            sum += m_counter[BIKE_TOTAL_SELECT_COUNT + b];
        }
        return sum;
    }
    return -1;
}

int clBookKeeping::getCourseSelectCnt(int mode, int course) const
{
    if (IsMode(mode) && IsOfFive(course)) {
        return m_counter[COURSE_SELECT_COUNT + mode * COURSE_NUM + course];
    }
    if (IsMode(mode) && course == ALL_OF_FIVE) {
        int sum = 0;
        for (int c = 0; c < COURSE_NUM; ++c) {
            sum += m_counter[COURSE_SELECT_COUNT + mode * COURSE_NUM + c];
        }
        return sum;
    }
    if (mode == MODE_ALL && IsOfFive(course)) {
        int sum = 0;
        // Courses have no stored total, so it is added up with a stride of five: course 2 reads
        // counters 68, 73 and 78.
        for (int m = 0; m < MODE_NUM; ++m) {
            sum += m_counter[COURSE_SELECT_COUNT + m * COURSE_NUM + course];
        }
        return sum;
    }
    return -1;
}
