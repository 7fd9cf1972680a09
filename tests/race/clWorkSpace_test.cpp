/*
 * Pins down clWorkSpace, the shared record of a play and its race: defaults, three resets, value
 * ranges, clocks, speeds and date. A table gives each field's value after the constructor and
 * after each reset. The reset test fills a work space with unusual values, runs one reset and
 * compares the whole snapshot, so a change to a field that should be left alone is caught too.
 * Rest times come from the global configuration, which the fixture loads before each test and puts
 * back to defaults afterwards.
 */
#include "race/clWorkSpace.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/io/clTestModeManager.h"
#include "common/lua/clConfig.h"
#include "race/clPlayerBike.h"
#include "tests/support/common/OperatorSettingsWriter.h"
#include "tests/support/common/SaveDataWriter.h"
#include "tests/support/common/TempFolder.h"
#include "tests/support/race/PlayerBikeProbe.h"

namespace {

using tValues = std::vector<double>;

// Widened to double once, so that it compares exactly with the times that ReadFields() stores as
// doubles.
constexpr double NO_TIME = clWorkSpace::NO_TIME;

// The race timer script's course names, in course order, and its six keys per course.
const char* const TimerCourses[] = {"metro", "mountain", "city", "coastal", "factory"};
// The three start keys come first and the three added-time keys after them, both in the order
// single, time attack, battle. The key for added time is therefore 3 after its start key, and its
// value 3 higher.
const char* const TimerKeys[] = {"_start_single", "_start_timeattack", "_start_battle",
                                 "_add_single",   "_add_timeattack",   "_add_battle"};

// Reads the configuration from the working folder, its load reports kept off the output.
void InitConfig()
{
    // gtest allows one capture of stdout at a time, so a test must not call this, or ReadConfig(),
    // while it holds a capture of its own.
    testing::internal::CaptureStdout();
    clConfig::init();
    testing::internal::GetCapturedStdout();
}

// The configuration read in a folder of its own; `config` is the text of config.lua
// (none when empty). The race timer gives course c and key k the seconds 10 × c + k + 1.
void ReadConfig(const std::string& config)
{
    // The folder has to exist until InitConfig() has read it. It is gone when this function
    // returns, and the tests then work from the configuration held in memory.
    TempWorkDir dir;
    if (!config.empty()) {
        WriteDataFile(dir.path().string(), "data/lua/config.lua", config);
    }
    std::string timer;
    for (int course = 0; course < 5; ++course) {
        for (int key = 0; key < 6; ++key) {
            // Gives each course and key a number of its own, so a wrong lookup shows in the
            // result. Course 3 with key 1 becomes "coastal_start_timeattack = 32".
            timer += std::string(TimerCourses[course]) + TimerKeys[key] + " = " +
                     std::to_string(10 * course + key + 1) + "\n";
        }
    }
    WriteDataFile(dir.path().string(), "data/lua/race/timer.lua", timer);
    InitConfig();
}

// Each case starts from the configuration's defaults but for the race timer above, and
// leaves the defaults behind.
class WorkSpaceTest : public testing::Test {
protected:
    void SetUp() override { ReadConfig(""); }
    void TearDown() override
    {
        // Reading the configuration in an empty folder finds no script, which brings the defaults
        // back for tests that run later in the same process.
        TempWorkDir empty;
        InitConfig();
    }

    // A race under way in `mode`: reset, started, with the rest time given.
    static void startRace(clWorkSpace& work, emGameModeID mode, float rest)
    {
        // The mode is set first because initRace() picks the start rest time from it. The rest
        // time and the start flag come after the reset, which would otherwise overwrite the one
        // and clear the other.
        work.setGameMode(mode);
        work.initRace();
        work.setRestTime(rest);
        work.setStart(true);
    }
};

using tFields = std::map<std::string, tValues>;

tValues Name(const clEntryName& name)
{
    // The set flag goes in front of the characters, so two names with the same letters but
    // different flags compare as different.
    tValues values = {name.isSet() ? 1.0 : 0.0};
    for (uint32_t c : name.getChars()) {
        values.push_back(c);
    }
    return values;
}

// Every field of the work space, by name, as its getters read it.
tFields ReadFields(const clWorkSpace& w)
{
    // All values become doubles in vectors, which lets one table and one comparison serve flags,
    // counts, times and lists alike. The casts are needed because a braced list does not accept an
    // int or a bool as a double without one. A getter added to the class needs an entry here and a
    // row in Columns.
    tFields fields = {
        {"game mode", {double(w.getGameMode())}},
        {"course", {double(w.getCourse())}},
        {"bike type", {double(w.getBikeType())}},
        {"bike colour", {double(w.getBikeColor())}},
        {"transmission", {double(w.getTransmission())}},
        {"battle bike type", {double(w.getBattleBikeType())}},
        {"play count", {double(w.getPlayCount())}},
        {"battle wins", {double(w.getBattleWin())}},
        {"single wins", {double(w.getSingleWin())}},
        {"best battle streak", {double(w.getBattleMaxWin())}},
        {"single loops", {double(w.getSingleLoop())}},
        {"courses cleared", {double(w.getClearNum())}},
        {"continue", {double(w.isContinue())}},
        {"race started", {double(w.isStart())}},
        {"goal", {double(w.isGoal())}},
        {"time up", {double(w.isTimeUp())}},
        {"attract", {double(w.isAttract())}},
        {"rubber in use", {double(w.isUseRubber())}},
        {"rubber switch", {double(w.isRubberSwitch())}},
        {"join switch", {double(w.isIncursionSwitch())}},
        {"player name", Name(w.getName())},
        {"time-attack name", Name(w.getTimeAttackName())},
        {"time-attack rank reached", {double(w.getTARanking())}},
        {"battle rank reached", {double(w.getBTRanking())}},
        {"monthly time-attack rank reached", {double(w.getTAMonthRanking())}},
        {"monthly battle rank reached", {double(w.getBTMonthRanking())}},
        {"last single course", {double(w.getLastSingleCourse())}},
        {"battle laps", {double(w.getMaxLap(0, GAME_MODE_BATTLE))}},
        {"active player", {double(w.getActivePlayer())}},
        {"boss", {double(w.getBossNo())}},
        {"human players", {double(w.getPlayerNum())}},
        {"rivals", {double(w.getEnemyNum())}},
        {"rival speed level", {double(w.getEnemySpdIndex())}},
        {"player's lap", {double(w.getLap())}},
        {"total time", {w.getTotalTime()}},
        {"rest time", {w.getRestTime()}},
        {"ghost in use", {double(w.isUseGhost())}},
        {"joining allowed", {double(w.isIncursion())}},
        {"single race open to joining", {double(w.isIncursionSingle())}},
        {"last game mode", {double(w.getLastGameMode())}},
        {"credit cost", {double(w.getCreditCost())}},
        {"credit display", {double(w.isDispCredit())}},
        {"guest joined", {double(w.getGuestIncursion())}},
        {"guest's bike", {double(w.getGuestType())}},
        {"player's bike", {double(w.getPlayer() != nullptr)}},
        {"view mode", {double(w.getViewMode())}},
        {"timer freeze", {double(w.isDebugTimer())}},
    };
    for (int player = 0; player < clWorkSpace::BATTLE_PLAYER_NUM; ++player) {
        clEffBikeType bike;
        // -1 is no default colour, so a getter that failed to write its output would show up in
        // the comparison.
        int colour = -1;
        w.getBattlePlayerBike(player, &bike, &colour);
        fields["battle players' bikes and colours"].insert(fields["battle players' bikes and colours"].end(),
                                                           {double(bike), double(colour)});
    }
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        // Appends to the entry that already holds the number of cleared courses. With courses 1
        // and 4 cleared the list reads 2, 0, 1, 0, 0, 1: the count, then one flag per course.
        fields["courses cleared"].push_back(w.isClear(course));
    }
    for (int runner = 0; runner < clWorkSpace::RUNNER_NUM; ++runner) {
        fields["ranks"].push_back(w.getRank(runner));
        fields["goal times"].push_back(w.getGoalTime(runner));
    }
    for (int level = 0; level < clWorkSpace::DASH_LEVEL_NUM; ++level) {
        fields["burning-dash uses"].push_back(w.getUseBuningDash(level));
    }
    for (int lap = 0; lap < clWorkSpace::LAP_NUM; ++lap) {
        fields["lap times"].push_back(w.getLapTime(lap));
    }
    return fields;
}

// A bike for the work space to hold; made on first use, after the car-status tables.
clPlayerBike& Bike()
{
    // The work space is handed only a pointer to the bike, so the bike is static and outlives each
    // work space that a test gives it to.
    static clPlayerBike bike(0.0f, 0.0f, 0.0f, 0);
    return bike;
}

// Gives every field a value that no reset gives it. The game mode and course (time
// attack on course 3) pick the start rest time of the race reset: 10 × 3 + 2.
void GiveEveryField(clWorkSpace& w)
{
    w.setGameMode(GAME_MODE_TIME_ATTACK);
    w.setCourse(3);
    w.setBikeType(2);
    w.setBikeColor(5);
    w.setTransmission(static_cast<emTransmission>(2));  // neither of the two: stored as it is
    w.setBattleBikeType(4);
    for (int player = 0; player < clWorkSpace::BATTLE_PLAYER_NUM; ++player) {
        // Bikes 1 to 4 with colours 5 to 8, so that a player and a field mixed up with another
        // would be noticed.
        w.setBattlePlayerBike(player, player + 1, player + 5);
    }
    // The race reset adds one to this count instead of clearing it, hence the 6 in its column.
    w.setPlayCount(5);
    // The wins, the streak and the rival speed level below must lie inside their clamped ranges,
    // or the value stored would not be the one given.
    w.setBattleWin(7);
    w.setSingleWin(8);
    w.setBattleMaxWin(9);
    w.setSingleLoop(2);
    w.setClear(1, true);
    w.setClear(4, true);
    w.setContinue(true);
    w.setStart(true);
    w.setGoal(true);
    w.setTimeUp(true);
    w.setAttract(true);
    w.setUseRubber(false);
    w.setRubberSwitch(false);
    w.setIncursionSwitch(true);
    // The flag is false because a blank name already reads as set; a true here would leave that
    // part of the field at its default.
    w.setName({false, {'A', 'B', 'C', 'D', 'E'}});
    w.setTimeAttackName({false, {'V', 'W', 'X', 'Y', 'Z'}});
    w.setTARanking(4);
    w.setBTRanking(5);
    w.setTAMonthRanking(6);
    w.setBTMonthRanking(7);
    w.setLastSingleCourse(2);
    w.setBattleMaxLap(5);
    w.setActivePlayer(2);
    w.setBossNo(3);
    w.setPlayerNum(2);
    w.setEnemyNum(3);
    w.setEnemySpdIndex(5);
    w.setLap(2);
    for (int runner = 0; runner < clWorkSpace::RUNNER_NUM; ++runner) {
        // Ranks run backwards from 7 to 0, and since 7 - runner never equals runner, each entry
        // differs from its default.
        w.setRank(runner, 7 - runner);
        w.setGoalTime(runner, runner + 1.5f);
    }
    for (int level = 0; level < clWorkSpace::DASH_LEVEL_NUM; ++level) {
        w.setUseBuningDash(level, level + 1);
    }
    w.setTotalTime(12.5f);
    w.setRestTime(7.5f);
    for (int lap = 0; lap < clWorkSpace::LAP_NUM; ++lap) {
        w.setLapTime(lap, 60.0f + lap);
    }
    w.setUseGhost(false);
    w.setIncursion(false);
    w.setIncursionSingle(true);
    w.setLastGameMode(GAME_MODE_TIME_ATTACK);
    w.setCreditCost(3);
    w.setDispCredit(true);
    w.setGuestIncursion(true);
    w.setGuestType(4);
    w.setPlayer(&Bike());
    w.setViewMode(2);
    w.setDebugTimer(true);
}

// What the constructor and each reset leave in a field; KEEP: the value it had.
struct stColumns {
    // Has to match a key of ReadFields() letter for letter, as the tests look the value up by it.
    const char* field;
    tValues constructor;
    // An empty optional means that the reset leaves the field alone. The constructor column has no
    // such case, because nothing precedes it.
    std::optional<tValues> initPlay;
    std::optional<tValues> endPlay;
    std::optional<tValues> initRace;
};

const std::optional<tValues> KEEP;
// One flag, which is 1 even for a blank name, then five ideographic spaces (U+3000).
const tValues BLANK = {1, 0x3000, 0x3000, 0x3000, 0x3000, 0x3000};
// Four pairs of bike 0 and colour 3, one for each battle player.
const tValues BIKES = {0, 3, 0, 3, 0, 3, 0, 3};
// Six zeros for five courses: the first is the number cleared.
const tValues NO_CLEAR = {0, 0, 0, 0, 0, 0};
const tValues RANKS = {0, 1, 2, 3, 4, 5, 6, 7};
// The round brackets matter: they make three zeros, while braces would make a list of the two
// values 3 and 0.
const tValues ZEROS_3(3, 0.0);
const tValues ZEROS_8(8, 0.0);
const tValues NO_LAPS(clWorkSpace::LAP_NUM, NO_TIME);

using V = tValues;

// initPlay and endPlay differ in two rows only: initPlay clears the join switch and keeps the
// rival speed level, endPlay does the reverse and sets the level to 1. Neither touches the state
// of a running race, which belongs to initRace. Some resets do not return to the constructor's
// value: transmission goes from 1 to 0, rivals from 0 to 7, and the last single course from 0 to
// -1. The 6 and the 32 under initRace follow from what GiveEveryField() sets.
const stColumns Columns[] = {
    // field                                constructor  initPlay  endPlay   initRace
    {"game mode",                           {0},         V{0},     V{0},     KEEP},
    {"course",                              {0},         V{0},     V{0},     KEEP},
    {"bike type",                           {0},         V{0},     V{0},     KEEP},
    {"bike colour",                         {0},         V{0},     V{0},     KEEP},
    {"transmission",                        {1},         V{0},     V{0},     KEEP},
    {"battle bike type",                    {0},         V{0},     V{0},     KEEP},
    {"battle players' bikes and colours",   BIKES,       BIKES,    BIKES,    KEEP},
    {"play count",                          {0},         V{0},     V{0},     V{6}},
    {"battle wins",                         {0},         V{0},     V{0},     KEEP},
    {"single wins",                         {0},         V{0},     V{0},     KEEP},
    {"best battle streak",                  {0},         V{0},     V{0},     KEEP},
    {"single loops",                        {0},         V{0},     V{0},     KEEP},
    {"courses cleared",                     NO_CLEAR,    NO_CLEAR, NO_CLEAR, KEEP},
    {"continue",                            {0},         V{0},     V{0},     KEEP},
    {"race started",                        {0},         KEEP,     KEEP,     V{0}},
    {"goal",                                {0},         KEEP,     KEEP,     V{0}},
    {"time up",                             {0},         KEEP,     KEEP,     V{0}},
    {"attract",                             {0},         KEEP,     KEEP,     KEEP},
    {"rubber in use",                       {1},         V{1},     V{1},     KEEP},
    {"rubber switch",                       {1},         V{1},     V{1},     KEEP},
    {"join switch",                         {0},         V{0},     KEEP,     KEEP},
    {"player name",                         BLANK,       BLANK,    BLANK,    KEEP},
    {"time-attack name",                    BLANK,       BLANK,    BLANK,    KEEP},
    {"time-attack rank reached",            {-1},        KEEP,     KEEP,     V{-1}},
    {"battle rank reached",                 {-1},        KEEP,     KEEP,     V{-1}},
    {"monthly time-attack rank reached",    {-1},        KEEP,     KEEP,     V{-1}},
    {"monthly battle rank reached",         {-1},        KEEP,     KEEP,     V{-1}},
    {"last single course",                  {0},         V{-1},    V{-1},    KEEP},
    {"battle laps",                         {3},         KEEP,     KEEP,     KEEP},
    {"active player",                       {0},         KEEP,     KEEP,     KEEP},
    {"boss",                                {0},         V{0},     V{0},     KEEP},
    {"human players",                       {1},         V{1},     V{1},     KEEP},
    {"rivals",                              {0},         V{7},     V{7},     KEEP},
    {"rival speed level",                   {1},         KEEP,     V{1},     KEEP},
    {"player's lap",                        {0},         KEEP,     KEEP,     V{0}},
    {"ranks",                               RANKS,       KEEP,     KEEP,     RANKS},
    {"burning-dash uses",                   ZEROS_3,     KEEP,     KEEP,     ZEROS_3},
    {"total time",                          {0},         KEEP,     KEEP,     V{0}},
    {"rest time",                           {0},         KEEP,     KEEP,     V{32}},
    {"goal times",                          ZEROS_8,     KEEP,     KEEP,     ZEROS_8},
    {"lap times",                           NO_LAPS,     KEEP,     KEEP,     NO_LAPS},
    {"ghost in use",                        {1},         V{1},     V{1},     KEEP},
    {"joining allowed",                     {1},         V{1},     V{1},     KEEP},
    {"single race open to joining",         {0},         V{0},     V{0},     KEEP},
    {"last game mode",                      {0},         V{1},     V{1},     KEEP},
    {"credit cost",                         {0},         KEEP,     KEEP,     KEEP},
    {"credit display",                      {0},         KEEP,     KEEP,     KEEP},
    {"guest joined",                        {0},         KEEP,     KEEP,     KEEP},
    {"guest's bike",                        {0},         KEEP,     KEEP,     KEEP},
    {"player's bike",                       {0},         KEEP,     KEEP,     V{0}},
    {"view mode",                           {0},         KEEP,     KEEP,     KEEP},
    {"timer freeze",                        {0},         KEEP,     KEEP,     KEEP},
};

}  // namespace

TEST_F(WorkSpaceTest, ANewWorkSpaceHoldsTheConstructorColumn)
{
    const clWorkSpace work;
    EXPECT_EQ(clWorkSpace::getInstance(), &work);
    const tFields fields = ReadFields(work);
    // Stops the test if a field was added on one side only. With equal sizes, a misspelt name
    // still fails, because at() throws for a key it does not find.
    ASSERT_EQ(fields.size(), std::size(Columns)) << "a row for every field";
    for (const stColumns& row : Columns) {
        EXPECT_EQ(fields.at(row.field), row.constructor) << row.field;
    }
}

// Each reset gets a fresh work space filled by GiveEveryField(), so no reset hides what another
// did. The members are reached by pointer, which pairs each reset function with its column in the
// table.
TEST_F(WorkSpaceTest, EachResetSetsItsColumnAndLeavesTheOtherFieldsAlone)
{
    struct stReset {
        const char* name;
        void (clWorkSpace::*reset)();
        std::optional<tValues> stColumns::*column;
    };
    for (const stReset& r : {stReset{"initPlay", &clWorkSpace::initPlay, &stColumns::initPlay},
                             stReset{"endPlay", &clWorkSpace::endPlay, &stColumns::endPlay},
                             stReset{"initRace", &clWorkSpace::initRace, &stColumns::initRace}}) {
        clWorkSpace work;
        GiveEveryField(work);
        const tFields given = ReadFields(work);
        (work.*r.reset)();
        const tFields fields = ReadFields(work);
        for (const stColumns& row : Columns) {
            // For a KEEP row the expected value is the one read just before the reset; otherwise
            // it is the table's.
            const tValues expected = (row.*r.column).value_or(given.at(row.field));
            // Guards the test itself: if the given value equalled the default, a KEEP row could
            // not tell a field left alone from one set back.
            EXPECT_NE(given.at(row.field), row.constructor) << row.field << " is given a value of its own";
            EXPECT_EQ(fields.at(row.field), expected) << row.field << " after " << r.name;
        }
    }
}

// Values outside a range are moved to its nearest end and not refused: 150 wins become 99, -3
// become 0. Wins and streaks run from 0 to 99, the rival speed level from 0 to 10. Both ends are
// tried as well as values beyond them.
TEST_F(WorkSpaceTest, CountsAreClampedToTheirRanges)
{
    struct stCase {
        const char* name;
        void (clWorkSpace::*set)(int);
        int (clWorkSpace::*get)() const;
        int value;
        int stored;
    };
    for (const stCase& c : {
             stCase{"single wins", &clWorkSpace::setSingleWin, &clWorkSpace::getSingleWin, 150, 99},
             stCase{"single wins", &clWorkSpace::setSingleWin, &clWorkSpace::getSingleWin, -3, 0},
             stCase{"single wins", &clWorkSpace::setSingleWin, &clWorkSpace::getSingleWin, 99, 99},
             stCase{"battle wins", &clWorkSpace::setBattleWin, &clWorkSpace::getBattleWin, 100, 99},
             stCase{"battle wins", &clWorkSpace::setBattleWin, &clWorkSpace::getBattleWin, -1, 0},
             stCase{"best streak", &clWorkSpace::setBattleMaxWin, &clWorkSpace::getBattleMaxWin, 1000, 99},
             stCase{"best streak", &clWorkSpace::setBattleMaxWin, &clWorkSpace::getBattleMaxWin, 42, 42},
             stCase{"speed level", &clWorkSpace::setEnemySpdIndex, &clWorkSpace::getEnemySpdIndex, 11, 10},
             stCase{"speed level", &clWorkSpace::setEnemySpdIndex, &clWorkSpace::getEnemySpdIndex, -1, 0},
             stCase{"speed level", &clWorkSpace::setEnemySpdIndex, &clWorkSpace::getEnemySpdIndex, 10, 10},
         }) {
        // A new work space for each case, so that a setter which ignored its value could not pass
        // on what the case before had left.
        clWorkSpace work;
        (work.*c.set)(c.value);
        EXPECT_EQ((work.*c.get)(), c.stored) << c.name << " set to " << c.value;
    }
}

TEST_F(WorkSpaceTest, BurningDashCountsAreClampedAndTheirSumStopsAt99)
{
    clWorkSpace work;
    work.setUseBuningDash(0, 60);
    work.setUseBuningDash(1, 30);
    work.setUseBuningDash(2, 20);
    // 60 + 30 + 20 is 110, reported as 99.
    EXPECT_EQ(work.getUseBuningDashAll(), 99);
    work.setUseBuningDash(0, 1);
    // Only the reported sum is capped, the counts behind it are not: with 60 replaced by 1 the sum
    // is 1 + 30 + 20.
    EXPECT_EQ(work.getUseBuningDashAll(), 51);
    work.setUseBuningDash(1, 150);
    work.setUseBuningDash(2, -4);
    EXPECT_EQ(work.getUseBuningDash(1), 99);
    EXPECT_EQ(work.getUseBuningDash(2), 0);
    // Levels outside 0 to 2 are dropped without touching a neighbour. The final sum is 1 + 99 + 0,
    // which is 100 and again stops at 99.
    work.setUseBuningDash(3, 5);
    work.setUseBuningDash(-1, 5);
    EXPECT_EQ(work.getUseBuningDash(3), 0);
    EXPECT_EQ(work.getUseBuningDash(-1), 0);
    EXPECT_EQ(work.getUseBuningDashAll(), 99);
}

// The indices tried lie directly outside each table: laps 0 to 9, runners 0 to 7, courses 0 to 4,
// battle players 0 to 3. Writes there are dropped. Reads give the value that means nothing is
// there, which is NO_TIME for a lap, 0 for a goal time or rank, and false for a cleared course.
TEST_F(WorkSpaceTest, IndicesOutsideTheTablesAreIgnoredAndReadAsEmpty)
{
    clWorkSpace work;
    work.initRace();
    work.setLapTime(10, 1.0f);
    work.setLapTime(-1, 1.0f);
    work.setGoalTime(8, 1.0f);
    work.setGoalTime(-1, 1.0f);
    work.setRank(8, 2);
    work.setRank(-1, 2);
    // Here the runner is valid and the rank is not: a negative rank is refused, so runner 2 keeps
    // the 2 that initRace() gave it.
    work.setRank(2, -1);
    work.setClear(5, true);
    work.setClear(-1, true);
    work.setBattlePlayerBike(4, 2, 9);
    work.setBattlePlayerBike(-1, 2, 9);
    EXPECT_EQ(work.getLapTime(10), clWorkSpace::NO_TIME);
    EXPECT_EQ(work.getLapTime(-1), clWorkSpace::NO_TIME);
    // A stray write of 1 second would surface here as the best lap.
    EXPECT_EQ(work.getBestLapTime(), clWorkSpace::NO_TIME);
    EXPECT_EQ(work.getGoalTime(8), 0.0f);
    EXPECT_EQ(work.getGoalTime(-1), 0.0f);
    EXPECT_EQ(work.getGoalTime(7), 0.0f);
    EXPECT_EQ(work.getRank(8), 0);
    EXPECT_EQ(work.getRank(-1), 0);
    EXPECT_EQ(work.getRank(2), 2);
    EXPECT_FALSE(work.isClear(5));
    EXPECT_FALSE(work.isClear(-1));
    EXPECT_EQ(work.getClearNum(), 0);
    EXPECT_EQ(work.getMaxLap(7, GAME_MODE_SINGLE), 3);
    EXPECT_EQ(work.getMaxLap(-1, GAME_MODE_TIME_ATTACK), 3);
    // An unknown mode gets the ordinary three laps, as does a course outside the table.
    EXPECT_EQ(work.getMaxLap(2, static_cast<emGameModeID>(5)), 3);
    // Values that differ from the defaults of 0 and 3, to show that an unknown player leaves both
    // outputs as the caller had them.
    clEffBikeType bike = 3;
    int colour = 7;
    work.getBattlePlayerBike(4, &bike, &colour);
    EXPECT_EQ(bike, 3);
    EXPECT_EQ(colour, 7);
    // Either output may matter alone: a null bike pointer is skipped and the colour is still
    // written, changing 7 to the default 3.
    work.getBattlePlayerBike(1, nullptr, &colour);
    EXPECT_EQ(colour, 3);
}

TEST_F(WorkSpaceTest, TheActivePlayerPicksTheRankAndGoalTimeWithoutARunner)
{
    clWorkSpace work;
    work.setActivePlayer(3);
    // Without a runner the setters write to the active player's entry, here runner 3, and the
    // getters read the same one.
    work.setRank(5);
    work.setGoalTime(61.5f);
    EXPECT_EQ(work.getRank(3), 5);
    EXPECT_EQ(work.getRank(), 5);
    EXPECT_EQ(work.getGoalTime(3), 61.5f);
    EXPECT_EQ(work.getGoalTime(), 61.5f);
    // A negative rank is refused by this form too, so the 5 stays.
    work.setRank(-2);
    EXPECT_EQ(work.getRank(), 5);

    // An active player outside the runners stores nothing and reads as empty.
    work.setActivePlayer(9);
    work.setRank(4);
    work.setGoalTime(10.0f);
    EXPECT_EQ(work.getRank(), 0);
    EXPECT_EQ(work.getGoalTime(), 0.0f);
    // Looks over the whole table to show that the writes for player 9 landed nowhere: runner 3 has
    // its 5 and the others their starting ranks.
    for (int runner = 0; runner < clWorkSpace::RUNNER_NUM; ++runner) {
        EXPECT_EQ(work.getRank(runner), runner == 3 ? 5 : runner) << runner;
    }
}

TEST_F(WorkSpaceTest, TheBestLapIsTheFastestLapRun)
{
    clWorkSpace work;
    work.initRace();
    // Laps not yet run hold NO_TIME, so the lowest entry is NO_TIME until a lap is stored. The
    // same value tells callers that there is no best lap.
    EXPECT_EQ(work.getBestLapTime(), clWorkSpace::NO_TIME);
    work.setLapTime(0, 70.25f);
    work.setLapTime(1, 65.5f);
    work.setLapTime(2, 80.0f);
    // The last slot of the table, with a slow time that must not replace 65.5.
    work.setLapTime(9, 7000.0f);
    EXPECT_EQ(work.getBestLapTime(), 65.5f);
    work.initRace();
    EXPECT_EQ(work.getBestLapTime(), clWorkSpace::NO_TIME);
}

TEST_F(WorkSpaceTest, ABattleRunsItsOwnLapCountAndEveryOtherRaceThree)
{
    clWorkSpace work;
    EXPECT_EQ(work.getMaxLap(), 3);
    work.setBattleMaxLap(6);
    // The new battle count is stored but has no effect yet, because the mode is still the default
    // one.
    EXPECT_EQ(work.getMaxLap(), 3);
    work.setGameMode(GAME_MODE_BATTLE);
    EXPECT_EQ(work.getMaxLap(), 6);
    work.setGameMode(GAME_MODE_TIME_ATTACK);
    for (int course = 0; course < clEffCourseType::NUM; ++course) {
        work.setCourse(course);
        EXPECT_EQ(work.getMaxLap(), 3) << course;
        // The form with arguments goes by the mode it is given and not by the current one, so it
        // reports the battle count during a time attack.
        EXPECT_EQ(work.getMaxLap(course, GAME_MODE_BATTLE), 6) << course;
    }
}

// The fixture's timer gives 10 × course + key + 1. Course 4 in a single race thus starts with 40 +
// 0 + 1 = 41 and adds 40 + 3 + 1 = 44. A course or mode outside the script falls back to 100
// seconds at the start and 60 added.
TEST_F(WorkSpaceTest, RestTimesComeFromTheRaceTimerOfTheCourseAndMode)
{
    struct stCase {
        int course;
        int mode;
        float start;
        float added;
    };
    for (const stCase& c : {stCase{0, GAME_MODE_SINGLE, 1, 4}, stCase{0, GAME_MODE_TIME_ATTACK, 2, 5},
                            stCase{0, GAME_MODE_BATTLE, 3, 6}, stCase{4, GAME_MODE_SINGLE, 41, 44},
                            stCase{2, GAME_MODE_BATTLE, 23, 26}, stCase{3, 3, 100, 60}, stCase{1, -1, 100, 60},
                            stCase{5, GAME_MODE_SINGLE, 100, 60}, stCase{-1, GAME_MODE_BATTLE, 100, 60}}) {
        clWorkSpace work;
        work.setCourse(c.course);
        work.setGameMode(static_cast<emGameModeID>(c.mode));
        EXPECT_EQ(work.getStartRestTime(), c.start) << "course " << c.course << ", mode " << c.mode;
        EXPECT_EQ(work.getAddRestTime(), c.added) << "course " << c.course << ", mode " << c.mode;
        // The race reset loads the same start time into the running clock, fallback included.
        work.initRace();
        EXPECT_EQ(work.getRestTime(), c.start) << "course " << c.course << ", mode " << c.mode;
    }
}

TEST_F(WorkSpaceTest, AtLapZeroTheTotalStaysAtZeroWhileTheRestTimeRuns)
{
    clWorkSpace work;
    startRace(work, GAME_MODE_TIME_ATTACK, 10.0f);
    // Sixty frames take about one second off the rest time. The bounds below allow for the
    // rounding that builds up over 60 float subtractions.
    for (int frame = 0; frame < 60; ++frame) {
        work.updateRace();
    }
    EXPECT_EQ(work.getTotalTime(), 0.0f);
    EXPECT_LT(work.getRestTime(), 9.01f);
    EXPECT_GT(work.getRestTime(), 8.99f);

    work.setLap(1);
    work.updateRace();
    // Exact equality holds here because the first frame is added to zero, and the second only
    // doubles it.
    EXPECT_EQ(work.getTotalTime(), clWorkSpace::FRAME_TIME);
    work.updateRace();
    EXPECT_EQ(work.getTotalTime(), clWorkSpace::FRAME_TIME + clWorkSpace::FRAME_TIME);
}

// Both clocks run only when the race has started, the goal is not reached and the timer is not
// frozen. One case meets all three conditions, and each of the others breaks exactly one.
TEST_F(WorkSpaceTest, TheClocksStandBeforeTheStartAtTheGoalAndWhileFrozen)
{
    struct stCase {
        bool start;
        bool goal;
        bool frozen;
        bool runs;
    };
    for (const stCase& c : {stCase{true, false, false, true}, stCase{false, false, false, false},
                            stCase{true, true, false, false}, stCase{true, false, true, false}}) {
        clWorkSpace work;
        startRace(work, GAME_MODE_BATTLE, 10.0f);
        // The total time stands still at lap 0 in any case, so without this the running case would
        // fail.
        work.setLap(1);
        work.setStart(c.start);
        work.setGoal(c.goal);
        work.setDebugTimer(c.frozen);
        work.updateRace();
        EXPECT_EQ(work.getTotalTime() > 0.0f, c.runs) << c.start << c.goal << c.frozen;
        EXPECT_EQ(work.getRestTime() < 10.0f, c.runs) << c.start << c.goal << c.frozen;
    }
}

// GAME_SINGLE_FINISH decides whether a single race has a time limit. Time attack and battle count
// down even with the setting at 0, and a mode outside the three does not count down even with it
// at 1.
TEST_F(WorkSpaceTest, TheRestTimeOfASingleRaceRunsOnlyWithSingleFinish)
{
    struct stCase {
        emGameModeID mode;
        bool singleFinish;
        bool runs;
    };
    for (const stCase& c : {stCase{GAME_MODE_SINGLE, true, true}, stCase{GAME_MODE_SINGLE, false, false},
                            stCase{GAME_MODE_TIME_ATTACK, false, true}, stCase{GAME_MODE_BATTLE, false, true},
                            stCase{static_cast<emGameModeID>(3), true, false}}) {
        // Replaces the configuration for this case before the work space is made; TearDown() puts
        // the defaults back at the end.
        ReadConfig(c.singleFinish ? "GAME_SINGLE_FINISH = 1\n" : "GAME_SINGLE_FINISH = 0\n");
        clWorkSpace work;
        // 0.01 seconds is less than one frame, so a clock that runs reaches zero on the first
        // update, and one that stands still has exactly 0.01 left after all 100.
        startRace(work, c.mode, 0.01f);
        for (int frame = 0; frame < 100; ++frame) {
            work.updateRace();
        }
        EXPECT_EQ(work.getRestTime(), c.runs ? 0.0f : 0.01f) << "mode " << c.mode << ", " << c.singleFinish;
        EXPECT_EQ(work.isTimeUp(), c.runs) << "mode " << c.mode << ", " << c.singleFinish;
    }
}

TEST_F(WorkSpaceTest, TheRestTimeStopsAtZeroAndSetsTimeUpEveryFrame)
{
    clWorkSpace work;
    // A little more than one frame of about 0.0167 seconds: the first update leaves some 0.003,
    // and the second would go below zero and is held there.
    startRace(work, GAME_MODE_TIME_ATTACK, 0.02f);
    work.updateRace();
    EXPECT_GT(work.getRestTime(), 0.0f);
    EXPECT_FALSE(work.isTimeUp());
    work.updateRace();
    EXPECT_EQ(work.getRestTime(), 0.0f);
    EXPECT_TRUE(work.isTimeUp());
    for (int frame = 0; frame < 3; ++frame) {
        // The flag follows the empty clock and not the moment it ran out, so clearing it lasts
        // only until the next update.
        work.setTimeUp(false);
        work.updateRace();
        EXPECT_EQ(work.getRestTime(), 0.0f) << frame;
        EXPECT_TRUE(work.isTimeUp()) << frame;
    }
}

TEST_F(WorkSpaceTest, TheTotalTimeStopsAtTheNoTimeValue)
{
    clWorkSpace work;
    // With 100 seconds left the rest time cannot run out and interfere with the check on the
    // total.
    startRace(work, GAME_MODE_TIME_ATTACK, 100.0f);
    work.setLap(2);
    // One frame adds far more than the missing 0.001, so the sum would pass NO_TIME and has to be
    // cut back to it.
    work.setTotalTime(clWorkSpace::NO_TIME - 0.001f);
    work.updateRace();
    EXPECT_EQ(work.getTotalTime(), clWorkSpace::NO_TIME);
    work.updateRace();
    EXPECT_EQ(work.getTotalTime(), clWorkSpace::NO_TIME);
    // A total already beyond the limit is brought back by the next update as well, and does not go
    // on growing.
    work.setTotalTime(6100.0f);
    work.updateRace();
    EXPECT_EQ(work.getTotalTime(), clWorkSpace::NO_TIME);
}

TEST_F(WorkSpaceTest, SpeedsComeFromThePlayerBikeWhileOneIsSet)
{
    clWorkSpace work;
    // Without a bike the speed reads 0 and the top speed 240, so callers need not check for a
    // player first.
    EXPECT_EQ(work.getSpeedKM(), 0.0f);
    EXPECT_EQ(work.getMaxSpeedKM(), 240.0f);
    clPlayerBike bike(0.0f, 0.0f, 0.0f, 0);
    clPlayerBikeProbe probe(bike);
    probe.setSpeed(123.5f);
    probe.setMaxSpeed(262.0f);
    work.setPlayer(&bike);
    EXPECT_FLOAT_EQ(work.getSpeedKM(), 123.5f);
    EXPECT_EQ(work.getMaxSpeedKM(), 262.0f);
    // Ending the race lets go of the bike, and the speeds return to their values without one. A
    // local bike like this one must be let go before it is destroyed, as the work space reads
    // through the pointer.
    work.endRace();
    EXPECT_EQ(work.getPlayer(), nullptr);
    EXPECT_EQ(work.getSpeedKM(), 0.0f);
    EXPECT_EQ(work.getMaxSpeedKM(), 240.0f);
}

// The game's date and the system clock around it, as seconds since the epoch.
struct stDateSeen {
    long long before, date, after;
};

// Reads the system clock on both sides of the work space's date. The date must fall between the
// two readings, so the check holds even if a second passes while it runs. The order of the three
// reads is what makes the bounds valid.
stDateSeen SeeDate(const clWorkSpace& work)
{
    clDate before;
    before.setSystemTime();
    const long long date = static_cast<long long>(work.getDate().getEpochTime());
    clDate after;
    after.setSystemTime();
    return {static_cast<long long>(before.getEpochTime()), date, static_cast<long long>(after.getEpochTime())};
}

TEST_F(WorkSpaceTest, TheDateIsTheSystemClockPlusTheOperatorsOffset)
{
    const clWorkSpace work;
    const stDateSeen alone = SeeDate(work);
    EXPECT_GE(alone.date, alone.before) << "no settings store: no offset";
    EXPECT_LE(alone.date, alone.after) << "no settings store: no offset";
    TempWorkDir dir;
    // Created after the temporary folder, so that the settings work in that folder. From here on
    // the date includes the offset the settings hold.
    clTestModeManager settings;
    // No offset, 400 days and one hour ahead, and one day back: this covers a change of year as
    // well as a negative offset.
    for (long long offset : {0LL, 400LL * 86400 + 3600, -86400LL}) {
        settings.m_clock_offset = offset;
        const stDateSeen seen = SeeDate(work);
        EXPECT_GE(seen.date, seen.before + offset) << offset;
        EXPECT_LE(seen.date, seen.after + offset) << offset;
    }
}

TEST_F(WorkSpaceTest, AStoredClockOffsetOfOneHourPutsTheDateAnHourAhead)
{
    TempWorkDir dir;
    stOperatorSettings stored;
    stored.hour = 1;
    // The file must be written before the settings object is built, because nothing after its
    // construction makes it load.
    WriteOperatorSettings(dir.path().string(), stored);
    const clTestModeManager settings;
    const clWorkSpace work;
    const stDateSeen seen = SeeDate(work);
    // One stored hour is 3600 seconds, added to both bounds.
    EXPECT_GE(seen.date, seen.before + 3600);
    EXPECT_LE(seen.date, seen.after + 3600);
}
